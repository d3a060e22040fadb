#!/usr/bin/python3
"""tools/third_party_notices.py [--build program|page|windows] > FILE

Writes the third-party notices from the copyright files of the installed
Debian packages, so that each licence reads as Debian ships it: of every
build (the tree's THIRD-PARTY.md, which the windows stage of the tests
holds to this), or of one, with the versions it is built from (the page's and the
Windows zip's THIRD-PARTY.txt, written when they are built). Debian's
python3 runs it, for python3-debian's reader of machine-readable copyright
files."""
import argparse
import gzip
import re
import subprocess

from debian import copyright as dep5

DOC = "/usr/share/doc"
LICENCES = "/usr/share/common-licenses"
BUILDS = {"program": "in the program", "page": "in the web page", "windows": "in the Windows program"}


def read(path):
    opener = gzip.open if path.endswith(".gz") else open
    with opener(path, "rt", encoding="utf-8") as f:
        return f.read().rstrip("\n") + "\n"


def version(package):
    return subprocess.run(["dpkg-query", "-W", "-f=${Version}", package], check=True, capture_output=True,
                          text=True).stdout


def block(text):
    return "```\n" + text + "```\n"


def whole(package):
    return lambda: read(f"{DOC}/{package}/copyright")


def console_font():
    """The notice of the BDF font that Lat15-VGA16 is converted from."""
    text = read(f"{DOC}/console-setup-linux/copyright.fonts.gz")
    section = re.search(r"^== u_vga16\.bdf\n(.*?)(?=^== )", text, re.S | re.M).group(1)
    return "== u_vga16.bdf\n" + section.strip("\n") + "\n"


def paragraphs(package, wanted, left_out=None):
    """The header, the Files paragraphs of a machine-readable copyright file
    that name a file matching `wanted` (and none matching `left_out`), and
    the licences they name."""
    with open(f"{DOC}/{package}/copyright", encoding="utf-8") as f:
        c = dep5.Copyright(f, strict=False)
    kept = [c.header.dump()]
    names = set()
    for p in c.all_files_paragraphs():
        if any(wanted.search(g) for g in p.files) and not any(left_out and left_out.search(g) for g in p.files):
            kept.append(p.dump())
            names.update(n.strip() for n in re.split(r"\s+(?:or|and)\s+", p.license.synopsis))
    kept += [p.dump() for p in c.all_license_paragraphs() if p.license.synopsis.strip() in names]
    return "\n".join(k.rstrip("\n") + "\n" for k in kept)


def emscripten():
    # Its JavaScript runtime (src/), the C library (musl), the C++ library
    # (libc++, libc++abi), the compiler's builtins (compiler-rt) and the
    # allocator (dlmalloc).
    return paragraphs("emscripten",
                      re.compile(r"^(\*|src/[^ ]*\.js|system/lib/(libc/musl|compiler-rt|libcxx|libcxxabi|dlmalloc).*)$"),
                      re.compile(r"^src/(base64Utils|polyfill/promise|mini-lz4|gl-matrix)\.js$"))


def mingw_runtime():
    # The C runtime's startup code and winpthreads.
    return paragraphs("mingw-w64-x86-64-dev", re.compile(r"^(\*|mingw-w64-crt/crt/\*|mingw-w64-libraries/winpthreads/\*)$"))


def gcc_runtime():
    text = read(f"{DOC}/gcc-mingw-w64-base/copyright")
    start = text.index("GCC RUNTIME LIBRARY EXCEPTION")
    end = text.index("\n\n\n", start) if "\n\n\n" in text[start:] else len(text)
    return text[start:end].rstrip("\n") + "\n"


# The works, each with what it is in each build ("" where it is not).
WORKS = [
    ("The text screen's font", "the text screen's font (from Lat15-VGA16)", "console-setup-linux",
     {"program": "converted, built in", "page": "converted, built in", "windows": "converted, built in"},
     "The text screen's 8x16 font is converted at build time from console-setup's Lat15-VGA16, made from\n"
     "`u_vga16.bdf`; its notice, from `copyright.fonts.gz` of console-setup-linux:", console_font),
    ("libxmp", "libxmp, the module player", "libxmp4",
     {"program": "linked (shared library)", "page": "built in", "windows": "libxmp.dll, beside the program"}, "",
     whole("libxmp4")),
    ("zlib", "zlib", "zlib1g", {"program": "linked (shared library)", "page": "built in", "windows": "built in"}, "",
     whole("zlib1g")),
    ("libpng", "libpng", "libpng16-16",
     {"program": "linked (shared library)", "page": "built in", "windows": "built in"}, "", whole("libpng16-16")),
    ("SDL2", "SDL2", "libsdl2-2.0-0", {"program": "linked (shared library)", "windows": "SDL2.dll, beside the program"},
     "", whole("libsdl2-2.0-0")),
    ("emscripten's runtime", "emscripten's runtime: musl, libc++, libc++abi, compiler-rt, dlmalloc, JavaScript",
     "emscripten", {"page": "built in"},
     "The paragraphs of emscripten's copyright file that cover what the page is built with (the JavaScript\n"
     "runtime, musl, libc++, libc++abi, compiler-rt and dlmalloc), and the licences they name:", emscripten),
    ("MinGW-w64's runtime", "MinGW-w64's C runtime start-up and winpthreads", "mingw-w64-x86-64-dev",
     {"windows": "built in"},
     "The paragraphs of MinGW-w64's copyright file that cover what the Windows program is built with (the C\n"
     "runtime's start-up code and winpthreads), and the licences they name:", mingw_runtime),
    ("GCC's runtime libraries", "GCC's runtime libraries (libstdc++, libgcc)", "gcc-mingw-w64-base",
     {"windows": "built in"},
     "The Windows program has GCC's libstdc++ and libgcc built in, under the GPL version 3 with the GCC Runtime\n"
     "Library Exception, which puts no condition on the program; the exception, from gcc-mingw-w64-base's\n"
     "copyright file:", gcc_runtime),
]


def main():
    parser = argparse.ArgumentParser(description="Writes the third-party notices.")
    parser.add_argument("--build", choices=BUILDS, help="only what this build holds")
    build = parser.parse_args().build
    builds = [build] if build else list(BUILDS)
    works = [work for work in WORKS if any(b in work[3] for b in builds)]
    out = []
    w = out.append
    w("# Third-party notices\n\n")
    w("Velmarik's own code, pictures, fonts and modules are under the MIT (Expat) licence (`LICENSE`). Built into\n"
      "it, or beside it, are the works below, each with its notice as Debian ships it (its\n"
      "`/usr/share/doc/<package>/copyright`; the licence texts it points to from `/usr/share/common-licenses`).\n"
      "Written by `tools/third_party_notices.py` from Debian 12's packages.\n\n")
    w("| work | Debian package | " + " | ".join(BUILDS[b] for b in builds) + " |\n")
    w("|---|---|" + "---|" * len(builds) + "\n")
    for _, work, package, how, _, _ in works:
        # A build's notices name the version it was built from; the tree's
        # hold for any.
        named = f"{package} {version(package)}" if build else package
        w(f"| {work} | {named} | " + " | ".join(how.get(b, "") or "—" for b in builds) + " |\n")
    if not build:
        w("\nThe page's and the Windows zip's own THIRD-PARTY.txt are written when they are built, with the versions\n"
          "of the packages they are built from.\n")
    if "page" in builds:
        w("\nThe web page links libxmp (LGPL-2.1 or later) statically: its source is this tree, and `./build.sh web`\n"
          "rebuilds the page from it, with libxmp, zlib and libpng built from Debian's source packages of the versions\n"
          "named above (`tools/wasm_deps.sh`), so that a changed or newer library can be built in.\n")
    if "windows" in builds:
        w("\nThe Windows program has libxmp (LGPL-2.1 or later) as libxmp.dll beside it, so that a changed or newer\n"
          "libxmp can take its place; `./build.sh windows` builds it, SDL2.dll, zlib and libpng from Debian's\n"
          "source packages of the versions named above (`tools/windows_deps.sh`).\n")
    for title, _, _, _, intro, notice in works:
        w(f"\n## {title}\n\n")
        if intro:
            w(intro + "\n\n")
        w(block(notice()))
    w("\n## GNU Lesser General Public License, version 2.1\n\n")
    w(block(read(f"{LICENCES}/LGPL-2.1")))
    if "page" in builds:
        w("\n## Apache License, version 2.0\n\n")
        w(block(read(f"{LICENCES}/Apache-2.0")))
    print("".join(out), end="")


main()
