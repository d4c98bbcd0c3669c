// Writes the floor page as the bench opens it: web/floor.html with each
// script it loads written into it, so that it loads nothing, as a floor
// should not wait for fetches the viewer's page has no need of. Its script
// is the code it shares with the viewer's page, read from beside it
// (web/common.js). The bench's build runs it (bench/CMakeLists.txt).

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

bool read(const std::filesystem::path &file, std::string &text)
{
    std::ifstream in(file);
    std::ostringstream whole;
    whole << in.rdbuf();
    text = whole.str();
    return static_cast<bool>(in);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s web/floor.html PAGE\n", argv[0]);
        return 2;
    }
    const std::filesystem::path source = argv[1];
    std::string page;
    if (!read(source, page)) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    const std::string open = "<script src=\"", close = "\"></script>";
    for (auto at = page.find(open); at != std::string::npos; at = page.find(open, at)) {
        const auto name = at + open.size(), end = page.find(close, name);
        if (end == std::string::npos)
            break;
        const std::string file = page.substr(name, end - name);
        std::string script;
        if (!read(source.parent_path() / file, script)) {
            std::fprintf(stderr, "%s: cannot read %s, which %s loads\n", argv[0], file.c_str(),
                         argv[1]);
            return 1;
        }
        const std::string written = "<script>\n" + script + "</script>";
        page.replace(at, end + close.size() - at, written);
        at += written.size();
    }
    std::ofstream out(argv[2]);
    out << page;
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
