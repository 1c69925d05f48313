#version 130
// Quendral plasma, two-pass path: put before the single pass's whole
// fragment shader, so that a pass uses its functions and uniforms as they
// stand, with the single pass's main() under another name.
#define main singlePassMain
//~
