#!/usr/bin/env python3
"""Checks that the built .scr is stripped and that its symbols are beside it:
no debug sections or symbols in the program, and a QuendralScreensaver.scr.debug
that its debug link names, whose checksum the link holds and whose sections
lie where the program's do.

usage: stripped_scr_test.py OBJDUMP OBJCOPY SCR
"""
import os
import re
import subprocess
import sys
import tempfile
import unittest
import zlib

OBJDUMP = None
OBJCOPY = None
SCR = None


def output(*command):
    done = subprocess.run(command, capture_output=True, text=True, timeout=60)
    if done.returncode != 0:
        raise AssertionError(" ".join(command) + ": " + done.stderr)
    return done.stdout


def sections(path):
    """Name -> (size, address) of every section that objdump lists."""
    found = {}
    for line in output(OBJDUMP, "-h", path).splitlines():
        match = re.match(r"\s*\d+\s+(\S+)\s+([0-9a-f]+)\s+([0-9a-f]+)\s", line)
        if match:
            found[match.group(1)] = (int(match.group(2), 16), int(match.group(3), 16))
    return found


def debug_link(path):
    """The file name and checksum that the program's .gnu_debuglink holds."""
    with tempfile.TemporaryDirectory() as folder:
        dumped = os.path.join(folder, "link")
        output(OBJCOPY, "--dump-section", ".gnu_debuglink=" + dumped, path)
        with open(dumped, "rb") as f:
            data = f.read()
    name = data[:data.index(b"\0")].decode()
    return name, int.from_bytes(data[-4:], "little")


class StrippedScr(unittest.TestCase):
    def setUp(self):
        self.debug = SCR + ".debug"

    def test_program_has_no_debug_sections_or_symbols(self):
        names = sections(SCR)
        self.assertIn(".text", names)
        self.assertEqual([n for n in names if n.startswith(".debug")], [])
        self.assertIn("no symbols", output(OBJDUMP, "-t", SCR))

    def test_symbols_are_beside_it(self):
        self.assertTrue(os.path.isfile(self.debug), self.debug)
        names = sections(self.debug)
        for wanted in (".debug_info", ".debug_line", ".debug_frame"):
            self.assertIn(wanted, names)
        symbols = output(OBJDUMP, "-t", self.debug)
        for wanted in (" WinMain\n", " _Z9saverMainPKcPvi\n"):
            self.assertIn(wanted, symbols)

    def test_debug_link_names_the_symbols_file_and_its_checksum(self):
        name, checksum = debug_link(SCR)
        self.assertEqual(name, os.path.basename(self.debug))
        with open(self.debug, "rb") as f:
            self.assertEqual(checksum, zlib.crc32(f.read()))

    def test_symbols_describe_this_program(self):
        program = {n: s for n, s in sections(SCR).items() if n != ".gnu_debuglink"}
        symbols = {n: s for n, s in sections(self.debug).items() if not n.startswith(".debug")}
        self.assertEqual(program, symbols)


if __name__ == "__main__":
    OBJDUMP, OBJCOPY, SCR = sys.argv[1:4]
    unittest.main(argv=sys.argv[:1])
