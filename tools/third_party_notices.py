#!/usr/bin/env python3
"""tools/third_party_notices.py > THIRD-PARTY.md

Writes the third-party notices from the copyright files of the installed
Debian packages, so that each licence reads as Debian ships it. Run it again
after a library, the console font or emscripten changes; the file is kept in
the tree so that a build needs nothing outside it."""
import gzip
import re
import subprocess

DOC = "/usr/share/doc"
LICENCES = "/usr/share/common-licenses"


def read(path):
    opener = gzip.open if path.endswith(".gz") else open
    with opener(path, "rt", encoding="utf-8") as f:
        return f.read().rstrip("\n") + "\n"


def version(package):
    return subprocess.run(["dpkg-query", "-W", "-f=${Version}", package], check=True, capture_output=True,
                          text=True).stdout


def block(text):
    return "```\n" + text + "```\n"


def console_font():
    """The notice of the BDF font that Lat15-VGA16 is converted from."""
    text = read(f"{DOC}/console-setup-linux/copyright.fonts.gz")
    section = re.search(r"^== u_vga16\.bdf\n(.*?)(?=^== )", text, re.S | re.M).group(1)
    return "== u_vga16.bdf\n" + section.strip("\n") + "\n"


# The parts of emscripten that end up in the page: its JavaScript runtime
# (src/), the C library (musl), the C++ library (libc++, libc++abi), the
# compiler's builtins (compiler-rt) and the allocator (dlmalloc).
EMSCRIPTEN_FILES = re.compile(r"^\s+(\*$|src/[^ ]*\.js|system/lib/(libc/musl|compiler-rt|libcxx|libcxxabi|dlmalloc))",
                              re.M)
EMSCRIPTEN_LEFT_OUT = re.compile(r"^\s+src/(base64Utils|polyfill/promise|mini-lz4|gl-matrix)\.js", re.M)


def emscripten():
    paragraphs = read(f"{DOC}/emscripten/copyright").split("\n\n")
    kept = [paragraphs[0]]
    names = set()
    for p in paragraphs[1:]:
        if not p.startswith("Files:"):
            continue
        files = p.split("\nCopyright")[0]
        if EMSCRIPTEN_FILES.search(files) and not EMSCRIPTEN_LEFT_OUT.search(files):
            kept.append(p)
            for expr in re.findall(r"^License:\s*(.*)$", p, re.M):
                names.update(n.strip() for n in re.split(r"\s+(?:or|and)\s+", expr))
    for p in paragraphs[1:]:
        m = re.match(r"License:\s*(.*)", p)
        if m and m.group(1).strip() in names:
            kept.append(p)
    return "\n\n".join(kept).rstrip("\n") + "\n"


def main():
    out = []
    w = out.append
    w("# Third-party notices\n\n")
    w("Velmarik's own code, pictures, fonts and modules are under the MIT (Expat) licence (`LICENSE`). Built into\n"
      "it, or beside it, are the works below, each with its notice as Debian ships it (its\n"
      "`/usr/share/doc/<package>/copyright`; the licence texts it points to from `/usr/share/common-licenses`).\n"
      "Written by `tools/third_party_notices.py` from Debian 12's packages.\n\n")
    w("| work | Debian package | in the program | in the web page |\n|---|---|---|---|\n")
    rows = [
        ("the text screen's font (from Lat15-VGA16)", "console-setup-linux", "converted, built in", "converted, built in"),
        ("libxmp, the module player", "libxmp4", "linked (shared library)", "built in"),
        ("zlib", "zlib1g", "linked (shared library)", "built in"),
        ("libpng", "libpng16-16", "linked (shared library)", "built in"),
        ("SDL2", "libsdl2-2.0-0", "linked (shared library)", "—"),
        ("emscripten's runtime: musl, libc++, libc++abi, compiler-rt, dlmalloc, JavaScript", "emscripten", "—",
         "built in"),
    ]
    for work, package, program, page in rows:
        w(f"| {work} | {package} {version(package)} | {program} | {page} |\n")
    w("\nThe web page links libxmp (LGPL-2.1 or later) statically: its source is this tree, and `./build.sh web`\n"
      "rebuilds the page from it, with libxmp, zlib and libpng built from Debian's source packages of the versions\n"
      "named above (`tools/wasm_deps.sh`), so that a changed or newer library can be built in.\n")

    w("\n## The text screen's font\n\n")
    w("The text screen's 8x16 font is converted at build time from console-setup's Lat15-VGA16, made from\n"
      "`u_vga16.bdf`; its notice, from `copyright.fonts.gz` of console-setup-linux:\n\n")
    w(block(console_font()))

    for title, package in [("libxmp", "libxmp4"), ("zlib", "zlib1g"), ("libpng", "libpng16-16"),
                           ("SDL2", "libsdl2-2.0-0")]:
        w(f"\n## {title}\n\n")
        w(block(read(f"{DOC}/{package}/copyright")))

    w("\n## emscripten's runtime\n\n")
    w("The paragraphs of emscripten's copyright file that cover what the page is built with (the JavaScript\n"
      "runtime, musl, libc++, libc++abi, compiler-rt and dlmalloc), and the licences they name:\n\n")
    w(block(emscripten()))

    w("\n## GNU Lesser General Public License, version 2.1\n\n")
    w(block(read(f"{LICENCES}/LGPL-2.1")))
    w("\n## Apache License, version 2.0\n\n")
    w(block(read(f"{LICENCES}/Apache-2.0")))
    print("".join(out), end="")


main()
