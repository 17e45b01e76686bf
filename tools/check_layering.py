#!/usr/bin/env python3
"""Checks every #include of the project against the module layering.

Each source file belongs to the module of the longest folder prefix in
MODULES. A quoted include must name a header of the file's own module or of a
module it may use; an angle include must be a standard header unless the
module may use OS, toolkit or tool headers. Prints one line per violation and
exits 1 when there is any.

usage: check_layering.py [REPOSITORY]
"""

import re
import subprocess
import sys
from pathlib import Path

# Headers of the C++ standard library (with the C headers in their <cxxx> form).
STANDARD = set("""
algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv chrono
cinttypes climits clocale cmath codecvt compare complex concepts condition_variable coroutine csetjmp
csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype deque exception
execution expected filesystem format forward_list fstream functional future initializer_list iomanip
ios iosfwd iostream istream iterator latch limits list locale map memory memory_resource mutex new
numbers numeric optional ostream queue random ranges ratio regex scoped_allocator semaphore set
shared_mutex source_location span sstream stack stdexcept stop_token streambuf string string_view
syncstream system_error thread tuple type_traits typeindex typeinfo unordered_map unordered_set
utility valarray variant vector version
""".split())

# What an angle include may be besides a standard header.
OS = "os"            # any system header (<unistd.h>, <sys/...>, <X11/...>)
QT = "qt"            # Qt headers (<QtWidgets/...>, <QWidget>)
GTEST = "gtest"      # GoogleTest and GoogleMock
BENCH = "benchmark"  # Google Benchmark and the libtiff peer
DEFLATE = "deflate"  # libdeflate or zlib, for the PNG encoder
WINDOWS = "windows"  # the Windows API headers: platform/ and the window-system backends

PLUGIN = ("plugin_api", "common", "imaging", "imaging/tiff", "imaging/analysis")

# module: (modules whose headers it may include, extra header kinds).
# A module may always include its own headers.
MODULES = {
    "platform": ((), {OS, WINDOWS}),
    "platform/qt": (("platform",), {OS, QT}),
    "common": (("platform",), set()),
    "imaging": (("common", "platform"), {DEFLATE}),
    "imaging/tiff": (("imaging", "common", "platform"), set()),
    "imaging/analysis": (("imaging", "common"), set()),
    "scanner": (("imaging", "imaging/tiff", "common", "platform"), set()),
    "plugin_api": (("common", "imaging"), set()),
    "testhandler": (("plugin_api", "scanner", "imaging", "imaging/tiff", "common", "platform"), set()),
    "resources": ((), set()),
    "resources/tools": (("resources", "devices/target", "imaging", "common"), set()),
    # The run's page: made from the run record, never from a view.
    "runpage": (("testhandler", "scanner", "plugin_api", "imaging", "common", "platform"), set()),
    # The dialog's clip, read by the views.
    "app/clip": (("platform",), set()),
    "app": (("runpage", "resources", "testhandler", "plugin_api", "scanner", "imaging", "imaging/tiff", "imaging/analysis",
             "common", "platform"), set()),
    "app/qt": (("app", "app/clip", "runpage", "resources", "testhandler", "plugin_api", "scanner", "imaging", "imaging/tiff",
                "imaging/analysis", "common", "platform", "platform/qt"), {OS, QT}),
    "app/text": (("app", "runpage", "resources", "testhandler", "plugin_api", "scanner", "imaging", "imaging/tiff",
                  "imaging/analysis", "common", "platform"), {OS}),
    "reusable/ind_test/pickeep": (PLUGIN, set()),
    "reusable/ind_test/refernce": (PLUGIN, set()),
    "reusable/ind_test/mtf": (PLUGIN, set()),
    # The plug-ins run by the test handler on scans of the drawn target, and
    # what the run's page makes of them: tests only.
    "reusable/tests": (("testhandler", "runpage", "plugin_api", "imaging", "imaging/tiff", "common", "platform",
                        "devices/target"), set()),
    "utils/hostprobe": (("platform", "platform/qt"), {OS, QT}),
    "utils/cardconf": (("platform", "platform/qt"), {OS, QT}),
    "utils/cdprompt": (("platform", "platform/qt"), {OS, QT}),
    # Its own Windows backend beside the X11 one.
    "utils/setupstop": (("platform", "platform/qt"), {OS, QT, WINDOWS}),
    "devices/target": ((), set()),
    "devices/zqscan": (("devices/target",), set()),
    # The shipped configuration's whole runs, in the program and in its dialog: tests only.
    "deploy": (("app/qt", "app", "imaging", "imaging/tiff", "common", "platform"), {QT}),
    # Test doubles and tools that sit beside the product.
    "testsupport": (("scanner", "plugin_api", "imaging", "imaging/tiff", "common", "platform"),
                    {GTEST}),
    "bench": (("testsupport", "runpage", "app", "testhandler", "plugin_api", "scanner", "imaging", "imaging/tiff", "imaging/analysis",
               "common", "platform", "devices/target"), {BENCH}),
    "fuzz": (("testsupport", "app/clip", "testhandler", "scanner", "imaging", "imaging/tiff", "common",
              "platform"), set()),
}

# Folders whose files are no part of any module.
IGNORED = (".ci", "cmake", "tools")

SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".c", ".def"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def module_of(relative: str) -> str | None:
    """The module of a file or header path, or None when no module owns it."""
    best = None
    for module in MODULES:
        if relative == module or relative.startswith(module + "/"):
            if best is None or len(module) > len(best):
                best = module
    return best


def is_test_file(relative: str) -> bool:
    return "/tests/" in "/" + relative


def is_internal(header: str, including_module: str, header_module: str) -> bool:
    """detail/ headers belong to their module and the modules inside it alone
    (and to the benchmarks, which time the pieces one by one)."""
    inside = (including_module in (header_module, "bench")
              or including_module.startswith(header_module + "/"))
    return "/detail/" in "/" + header and not inside


def is_windows_api(header: str) -> bool:
    name = header.lower()
    return name.startswith("win") or name in ("shellapi.h", "shlobj.h", "setupapi.h", "cfgmgr32.h")


def angle_allowed(header: str, kinds: set[str], test: bool) -> bool:
    if header in STANDARD:
        return True
    if (test or GTEST in kinds) and header.split("/")[0] in ("gtest", "gmock"):
        return True
    if DEFLATE in kinds and header in ("libdeflate.h", "zlib.h"):
        return True
    if is_windows_api(header):
        return WINDOWS in kinds
    if BENCH in kinds and (header.startswith("benchmark/") or header.startswith("tiff")):
        return True
    is_qt = header.startswith("Qt") or re.fullmatch(r"Q[A-Z]\w*", header) is not None
    if QT in kinds and is_qt:
        return True
    return OS in kinds and not is_qt


def source_files(root: Path) -> list[str]:
    """The sources git tracks, so that no build
    folder, whatever its name, is read; every file when root is no checkout."""
    try:
        listed = subprocess.run(["git", "-C", str(root), "ls-files"],
                                capture_output=True, text=True, check=True).stdout.splitlines()
    except (OSError, subprocess.CalledProcessError):
        listed = [path.relative_to(root).as_posix() for path in root.rglob("*")]
    return sorted(name for name in listed
                  if Path(name).suffix in SOURCE_SUFFIXES and (root / name).is_file())


def check(root: Path) -> list[str]:
    problems = []
    for relative in source_files(root):
        path = root / relative
        if relative.split("/")[0] in IGNORED:
            continue
        module = module_of(relative)
        if module is None:
            problems.append(f"{relative}: in no module; add its folder to the layering table")
            continue
        allowed, kinds = MODULES[module]
        test = is_test_file(relative)
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            quote, header = match.groups()
            where = f"{relative}:{number}: {quote}{header}{'>' if quote == '<' else quote}"
            if quote == "<":
                if not angle_allowed(header, kinds, test):
                    problems.append(f"{where}: {module} may not include this header")
                continue
            if "/" not in header:
                continue  # a header beside the file
            target = module_of(header)
            if target is None:
                problems.append(f"{where}: names no module's header")
            elif target != module and not (test and target == "testsupport") and target not in allowed:
                problems.append(f"{where}: {module} may not use {target}")
            elif is_internal(header, module, target):
                problems.append(f"{where}: internal header of {target}")
            if target == module and is_test_file(header) and not test:
                problems.append(f"{where}: product code includes a test header")
    return problems


def main() -> int:
    root = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent)
    problems = check(root)
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) break the module layering", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
