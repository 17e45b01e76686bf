#!/usr/bin/env python3
"""Each rule of the module layering, broken once in a small tree."""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
import check_layering  # noqa: E402


def problems_of(files: dict[str, str]) -> list[str]:
    with tempfile.TemporaryDirectory() as folder:
        root = Path(folder)
        for name, text in files.items():
            path = root / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        return check_layering.check(root)


class LayeringRules(unittest.TestCase):
    BROKEN = [
        ("devices use the standard library only", "devices/zqscan/a.cpp", '#include "common/mresult.h"'),
        ("the renderer uses nothing of the device", "devices/target/a.cpp", '#include "devices/zqscan/device.h"'),
        ("devices include no OS header", "devices/zqscan/a.cpp", "#include <unistd.h>"),
        ("plug-ins see no scanner", "reusable/ind_test/mtf/a.cpp", '#include "scanner/scanner.h"'),
        ("plug-ins see no test handler", "reusable/ind_test/refernce/a.cpp",
         '#include "testhandler/file_result_logger.h"'),
        ("plug-ins see no platform", "reusable/ind_test/pickeep/a.cpp", '#include "platform/paths.h"'),
        ("plug-ins share nothing", "reusable/ind_test/mtf/a.cpp", '#include "reusable/ind_test/refernce/x.h"'),
        ("the app's core has no Qt", "app/main_presenter.cpp", "#include <QWidget>"),
        ("the app's core has no Qt module header", "app/main_presenter.cpp", "#include <QtCore/QString>"),
        ("utils use only the platform", "utils/hostprobe/a.cpp", '#include "common/mresult.h"'),
        ("utils share nothing", "utils/cardconf/a.cpp", '#include "utils/hostprobe/report.h"'),
        ("imaging is below the scanner", "imaging/bitmap.cpp", '#include "scanner/scanner.h"'),
        ("bitmaps are below TIFF", "imaging/bitmap.cpp", '#include "imaging/tiff/tiff_writer.h"'),
        ("common is below imaging", "common/a.cpp", '#include "imaging/bitmap.h"'),
        ("the platform is at the bottom", "platform/a.cpp", '#include "common/mresult.h"'),
        ("the scanner is below the handler", "scanner/a.cpp", '#include "testhandler/target_table.h"'),
        ("the door is below the handler", "plugin_api/a.h", '#include "testhandler/target_table.h"'),
        ("the door sees no scanner", "plugin_api/a.h", '#include "scanner/scanner.h"'),
        ("the handler is below the app", "testhandler/a.cpp", '#include "app/main_presenter.h"'),
        ("internal headers stay inside", "scanner/a.cpp", '#include "imaging/detail/sample_access.h"'),
        ("core code has no OS header", "imaging/a.cpp", "#include <unistd.h>"),
        ("libdeflate is for the PNG encoder alone", "imaging/tiff/a.cpp", "#include <libdeflate.h>"),
        ("zlib is for the PNG encoder alone", "imaging/tiff/a.cpp", "#include <zlib.h>"),
        ("the Windows API stays in the platform", "app/text/a.cpp", "#include <windows.h>"),
        ("the Windows API in any case", "devices/zqscan/a.cpp", "#include <WinReg.h>"),
        ("the other utilities have no Windows backend", "utils/cardconf/a.cpp", "#include <windows.h>"),
        ("product code has no test header", "imaging/a.cpp", '#include "imaging/tests/image_fixtures.h"'),
        ("product code has no test doubles", "scanner/a.cpp", '#include "testsupport/scripted_scanner.h"'),
        ("the resource library stands alone", "resources/strings.cpp", '#include "common/mresult.h"'),
        ("only build tools draw with the renderer", "resources/strings.cpp", '#include "devices/target/target.h"'),
        ("the program never links the renderer", "app/startup.cpp", '#include "devices/target/target.h"'),
        ("every file is in a module", "newmodule/a.cpp", "#include <vector>"),
        ("the page uses no view", "runpage/a.cpp", '#include "app/qt/main_dialog.h"'),
        ("the page is below the program", "runpage/a.cpp", '#include "app/startup.h"'),
        ("the page's pieces stay inside it", "app/a.cpp", '#include "runpage/detail/run_report.h"'),
    ]

    def test_each_broken_rule_is_reported(self):
        for reason, name, line in self.BROKEN:
            with self.subTest(reason):
                problems = problems_of({name: line + "\n"})
                self.assertEqual(len(problems), 1, problems)
                self.assertTrue(problems[0].startswith(name), problems)

    def test_allowed_includes_pass(self):
        self.assertEqual(problems_of({
            "imaging/tiff/tiff_writer.cpp": '#include "imaging/detail/sample_access.h"\n'
                                            '#include "imaging/bitmap.h"\n#include <vector>\n',
            "reusable/ind_test/mtf/mtf.cpp": '#include "plugin_api/test_context.h"\n'
                                             '#include "imaging/bitmap.h"\n#include "common/mresult.h"\n',
            "app/qt/main_dialog.cpp": '#include "app/main_presenter.h"\n#include <QWidget>\n',
            "utils/setupstop/x11_desktop.cpp": '#include "platform/paths.h"\n#include <X11/Xlib.h>\n',
            "devices/zqscan/device.cpp": '#include "devices/target/target.h"\n#include <cmath>\n',
            "scanner/tests/a_test.cpp": '#include <gtest/gtest.h>\n#include "testsupport/scripted_scanner.h"\n',
            "platform/library.cpp": "#include <dlfcn.h>\n",
            "resources/tools/draw_pictures.cpp": '#include "devices/target/target.h"\n',
            "app/startup.cpp": '#include "resources/scanvet_res.h"\n',
            "imaging/tests/a_test.cpp": '#include "imaging/detail/sample_access.h"\n',
            "imaging/png_writer.cpp": "#include <libdeflate.h>\n#include <zlib.h>\n",
            "platform/registry_windows.cpp": "#include <windows.h>\n#include <winreg.h>\n",
            "utils/setupstop/windows_desktop.cpp": "#include <windows.h>\n#include <shellapi.h>\n",
        }), [])


class OnlyTrackedFiles(unittest.TestCase):
    def test_a_build_folder_of_any_name_is_not_read(self):
        with tempfile.TemporaryDirectory() as folder:
            root = Path(folder)
            (root / "app").mkdir()
            (root / "app/startup.cpp").write_text('#include "resources/scanvet_res.h"\n')
            # What moc writes into a build folder: a toolkit header in no module.
            (root / "out/app").mkdir(parents=True)
            (root / "out/app/moc_main_dialog.cpp").write_text("#include <QtCore/qobject.h>\n")
            subprocess.run(["git", "init", "-q", str(root)], check=True)
            subprocess.run(["git", "-C", str(root), "add", "app"], check=True)
            self.assertEqual(check_layering.check(root), [])


if __name__ == "__main__":
    unittest.main()
