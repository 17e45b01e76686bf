#!/usr/bin/env python3
"""One whole run of the Windows package under Wine beside the same run of the
Linux package: both builds are installed into fresh folders, scanvet runs in
each with --batch on the same device profile, and what the user gets must be
the same: the exit code, the lines on both streams, the results file, the
areas kept of failed tests, the picture of the colour patches and the
pictures of the target written for the terminal (read with Pillow, which
checks the Windows build's own PNG encoder).

usage: windows_runs.py WINDOWS_BUILD LINUX_BUILD PROFILE [--remove GLOB]
  --remove GLOB  first delete the installed files GLOB names (below the
                 installation folder) from both installations
"""

import os
import subprocess
import sys
import tempfile
from pathlib import Path

from PIL import Image


def install(build: Path, prefix: Path) -> None:
    subprocess.run(["cmake", "--install", str(build), "--prefix", str(prefix)],
                   check=True, stdout=subprocess.DEVNULL)


def run(command: list[str], folder: Path, profile: str) -> subprocess.CompletedProcess:
    environment = dict(os.environ, ZQSCAN_PROFILE=profile)
    return subprocess.run(command, cwd=folder, env=environment, capture_output=True, timeout=300)


def lines(stream: bytes, folder: str) -> list[str]:
    """The lines of a stream as the user reads them: Windows ends them with
    CR LF, and paths into the installation folder (`folder`, as the system
    writes it) are given from that folder on, with "/"."""
    text = stream.decode("utf-8", "replace").replace("\r\n", "\n")
    result = []
    for line in text.split("\n"):
        at = line.find(folder)
        if at >= 0:
            line = line[:at] + "<installation>" + line[at + len(folder):].replace("\\", "/")
        result.append(line)
    return result


def outputs(dist: Path) -> dict[str, bytes]:
    """The run's files that hold no time: the results file (one per minute,
    named after it), the kept areas, the colour picture, and the pixels of
    the pictures written as PNG."""
    found = {}
    diag = dist / "diag"
    for results in sorted((diag / "Diag").glob("L*.txt")):
        found["results"] = results.read_bytes()
        kept = results.with_suffix("")
        for area in sorted(kept.glob("*.tif")) if kept.is_dir() else []:
            found["kept/" + area.name] = area.read_bytes()
    for png in sorted(diag.glob("*.png")):
        with Image.open(png) as picture:
            found[png.name + " pixels"] = picture.convert("RGB").tobytes()
    picture = diag / "ScanImg.tif"
    if picture.exists():
        found["ScanImg.tif"] = picture.read_bytes()
    return found


def main() -> int:
    windows_build, linux_build, profile = Path(sys.argv[1]).resolve(), Path(sys.argv[2]).resolve(), sys.argv[3]
    removed = sys.argv[5] if sys.argv[4:5] == ["--remove"] else None
    arguments = ["--batch", "--verbose"]
    with tempfile.TemporaryDirectory(prefix="scanvet-wine-") as folder:
        windows, linux = Path(folder) / "windows", Path(folder) / "linux"
        for build, installation in ((windows_build, windows), (linux_build, linux)):
            install(build, installation)
            if removed:
                for victim in installation.glob(removed):
                    victim.unlink()
        on_windows = run([str(windows_build / "wine_run"), "scanvet.exe"] + arguments, windows, profile)
        on_linux = run(["./scanvet"] + arguments, linux, profile)

        problems = []
        if on_windows.returncode != on_linux.returncode:
            problems.append(f"exit code {on_windows.returncode} under Wine, {on_linux.returncode} on Linux")
        for name, stream in (("standard output", "stdout"), ("standard error", "stderr")):
            got = lines(getattr(on_windows, stream), "Z:" + str(windows).replace("/", "\\"))
            want = lines(getattr(on_linux, stream), str(linux))
            if got != want:
                problems.append(f"{name} differs\n--- under Wine:\n" + "\n".join(got) +
                                "\n--- on Linux:\n" + "\n".join(want))
        got, want = outputs(windows), outputs(linux)
        if sorted(got) != sorted(want):
            problems.append(f"files {sorted(got)} under Wine, {sorted(want)} on Linux")
        for name in sorted(set(got) & set(want)):
            if got[name] != want[name]:
                problems.append(f"{name} differs")
                if name == "results":
                    problems.append(got[name].decode("latin-1") + "\n--- on Linux:\n" +
                                    want[name].decode("latin-1"))
        if problems:
            print(f"profile {profile}{', without ' + removed if removed else ''}:\n" + "\n".join(problems))
            return 1
        print(f"profile {profile}: exit code {on_linux.returncode}, the same output and files "
              f"({', '.join(sorted(got)) or 'none'})")
        return 0


if __name__ == "__main__":
    sys.exit(main())
