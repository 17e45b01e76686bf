#pragma once

#include <filesystem>
#include <string>

#include "testsupport/target_tests.h"
#include "testsupport/temp_folder.h"

// An installation folder for whole runs against the virtual scanner: the
// test configuration "util\testy.alf" with the scan Top_High_Res and the
// tests refernce, mtf and color (the MTF plug-in's colour limits), the real
// plug-ins in "lib", the logger writing below "results", and an installed-file
// list naming `model`. PLUGIN_DIR and TARGET_DESCRIPTION come from the build.
class Installation {
 public:
  explicit Installation(const std::string& model = "ZQ314, ZQ ColorDesk 314 Pro") {
    namespace fs = std::filesystem;
    fs::create_directories(m_folder.Path() / "lib");
    fs::create_directories(m_folder.Path() / "results");
    for (const std::string plugin : {"refernce", "mtf"})
      fs::copy_file(fs::path(PLUGIN_DIR) / (plugin + LIBRARY_SUFFIX),
                    m_folder.Path() / "lib" / (plugin + ".dll"));
    fs::create_directories(m_folder.Path() / "util");
    fs::copy_file(TARGET_DESCRIPTION, m_folder.Path() / "util" / "target.txt");
    m_folder.Write("util/logger.ini",
                   "[LOGGER_SECTION]\ndatabase_source_name=db\nresults_dir=C:\\results\n"
                   "db_local_path=C:\\db\ntext_local_path=C:\\local\ndatabase_logon=op\n"
                   "database_password=pw\nsave_to_database=FALSE\nsave_to_textfile=TRUE\n"
                   "save_tiffs=NEVER\nsave_intermediate=NEVER\n");
    m_folder.Write("util/ind.prm", "[REFERNCE TEST]\nx_delta=0\ny_delta=0\n");
    // The bed from the sheet's left edge down to below the bar groups.
    m_folder.Write("util/top.scr",
                   "Name Top_High_Res\nVersion 1.0\nReset\nSetScanWindow 2.5 0 3.7 1.4\n"
                   "SetResolution 150\nSetType rgb 8\nScanToMemory\n");
    m_folder.Write("util/refernce.prm", kReferenceTest);
    const std::string mtf = kMtfTestAreas;
    m_folder.Write("util/mtf.prm", mtf + "red_green_max=1\nblue_green_max=1\n");
    // The colour test: the same areas, judged on how well the channels agree.
    m_folder.Write("util/color.prm", mtf + "red_green_max=0.1\nblue_green_max=0.1\n");
    m_folder.Write("util/testy.alf",
                   "params \\util\\\nexe \\lib\\\ntarget \\util\\target.txt\nind_target \\util\\ind.prm\n"
                   "debug \\debug\\\nlogger \\util\\logger.ini\n"
                   "scan top.scr\ntest refernce.prm\ntest mtf.prm\ntest color.prm\n");
    m_folder.Write("util/file.lst", model + "\n0\n");
  }

  const std::filesystem::path& Path() const { return m_folder.Path(); }
  const TempFolder& Folder() const { return m_folder; }

 private:
  TempFolder m_folder;
};
