/*
 * Sorts Mesa's error lines into attribute calls at location -1 and all others; the pattern accepts
 * either wording of the entry point and its argument name.
 */
#include "bench/gl_error_log.h"

#include <regex>

bool isAttributeAtUnknownLocation(const std::string& line)
{
    // Mesa's wording differs between versions: "glVertexAttribPointerARB(idx)",
    // "glEnableVertexAttribArray(index)".
    static const std::regex attributeIndex(
        "Mesa: User error: GL_INVALID_VALUE in gl(EnableVertexAttribArray|VertexAttribPointer)(ARB)?"
        "\\((index|idx)\\)\\s*$");
    return std::regex_search(line, attributeIndex);
}

GlErrorCounts countGlErrors(std::istream& lines)
{
    GlErrorCounts counts;
    std::string line;
    while (std::getline(lines, line)) {
        if (line.find("Mesa: User error") == std::string::npos)
            continue;
        if (isAttributeAtUnknownLocation(line))
            ++counts.atUnknownLocation;
        else
            ++counts.other;
        // Keyed by the whole line, so repeated messages share one count.
        ++counts.kinds[line];
    }
    return counts;
}
