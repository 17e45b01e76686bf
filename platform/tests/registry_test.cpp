/*
 * Checks the registry interface against two stores: a text file edited in place and, on Windows,
 * the system's own registry. The file tests share a fixture that binds a RegistryFile to a path in
 * a temporary folder; they act through the interface and compare the raw text, or write the text
 * first and act on it afterwards. Two parameterized fixtures build on it to run one check over
 * many edits or many damaged lines. Some tests change environment variables, which the whole
 * process shares, so they must not run at the same time as others in it. The Windows tests work
 * below a randomly numbered key that teardown deletes.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <random>

#include "testsupport/environment.h"
#include "testsupport/temp_folder.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using testsupport::SetEnvironment;
using testsupport::UnsetEnvironment;

// Four names deep, so that creating it has to deal with three parent keys as well.
constexpr const char* kDevice = "HKEY_LOCAL_MACHINE\\System\\Services\\Device";
// One line of text, expected at the top of a file that the registry creates itself. A file that is
// already there does not get it, as the hand-written cases show.
constexpr std::string_view kHeader =
    "; Settings registry, yours to edit: each [key] line is followed by the key's \"name\"=\"value\" lines;"
    " lines starting with ; are comments and are kept.\n";

class RegistryFileTest : public ::testing::Test {
 protected:
  // Reads the file past the registry object. The CR LF tests need its bytes as they are, with no
  // line ends translated.
  std::string Text() const { return m_folder.Read("registry.txt"); }

  TempFolder m_folder;
  // Must stay declared after m_folder: members are initialized in declaration order, and this path
  // is taken from the folder.
  platform::RegistryFile m_registry{m_folder / "registry.txt"};
};

TEST_F(RegistryFileTest, KeysOnThePathValuesAndDeletionInTheFile) {
  EXPECT_EQ(m_registry.ReadString(kDevice, "DriverParameter"), std::nullopt);
  EXPECT_FALSE(m_registry.WriteString(kDevice, "DriverParameter", "x")) << "the key does not exist yet";
  // Neither the failed read nor the refused write may leave a file behind.
  EXPECT_FALSE(std::filesystem::exists(m_folder / "registry.txt"));

  ASSERT_TRUE(m_registry.CreateKey(kDevice));
  ASSERT_TRUE(m_registry.WriteString(kDevice, "DriverParameter", "/IRQ=10; /IO=0x340"));
  ASSERT_TRUE(m_registry.WriteString(kDevice, "Other", "1"));
  // Each parent gets a line of its own before its child, and values stand below their key in the
  // order they were written.
  EXPECT_EQ(Text(), std::string(kHeader) +
                        "[HKEY_LOCAL_MACHINE]\n"
                        "[HKEY_LOCAL_MACHINE\\System]\n"
                        "[HKEY_LOCAL_MACHINE\\System\\Services]\n"
                        "[HKEY_LOCAL_MACHINE\\System\\Services\\Device]\n"
                        "\"DriverParameter\"=\"/IRQ=10; /IO=0x340\"\n"
                        "\"Other\"=\"1\"\n");

  // Names match in any case and keep the case they were made with.
  EXPECT_TRUE(m_registry.CreateKey("hkey_local_machine\\SYSTEM\\services\\device"));
  ASSERT_TRUE(m_registry.WriteString("HKEY_LOCAL_MACHINE\\system\\Services\\DEVICE", "driverparameter",
                                     "/IRQ=5;"));
  EXPECT_EQ(m_registry.ReadString(kDevice, "DRIVERPARAMETER"), "/IRQ=5;");

  EXPECT_TRUE(m_registry.DeleteValue(kDevice, "DriverParameter"));
  // Also shows that the write in another case replaced the value: had it added a second one, this
  // call would find it.
  EXPECT_FALSE(m_registry.DeleteValue(kDevice, "DriverParameter")) << "already gone";
  EXPECT_EQ(m_registry.ReadString(kDevice, "DriverParameter"), std::nullopt);
  EXPECT_EQ(Text(), std::string(kHeader) +
                        "[HKEY_LOCAL_MACHINE]\n"
                        "[HKEY_LOCAL_MACHINE\\System]\n"
                        "[HKEY_LOCAL_MACHINE\\System\\Services]\n"
                        "[HKEY_LOCAL_MACHINE\\System\\Services\\Device]\n"
                        "\"Other\"=\"1\"\n");
}

TEST_F(RegistryFileTest, AnyTextButNulSurvivesTheFile) {
  ASSERT_TRUE(m_registry.CreateKey("K"));
  const std::string odd = "a \"quoted\" C:\\path;\nsecond line\r=[x]";
  // Holds the characters that mean something in the file's syntax: quotes, backslash, semicolon,
  // both line end characters, the equals sign and brackets.
  ASSERT_TRUE(m_registry.WriteString("K", "name \"with\" \\", odd));
  EXPECT_EQ(m_registry.ReadString("K", "name \"with\" \\"), odd);
  // Quotes and backslashes get a backslash before them and line ends become \n and \r, so a value
  // stays on one line. Inside the quotes, ; = [ and ] need no escape.
  EXPECT_NE(Text().find("\"a \\\"quoted\\\" C:\\\\path;\\nsecond line\\r=[x]\""), std::string::npos);
  // The explicit length 3 keeps the NUL in the view; made from the literal alone, the view would
  // end after "a".
  EXPECT_FALSE(m_registry.WriteString("K", "nul", std::string_view("a\0b", 3)));
}

// Settings that others wrote, by hand or by another program, between our calls.
TEST_F(RegistryFileTest, ChangesKeepWhatOthersWrote) {
  // The registry object exists before this text does, so it has to look at the file when it is
  // called, not just when it is constructed.
  m_folder.Write("registry.txt",
                 "; mine\r\n[Elsewhere]\r\n\"Kept\"=\"yes\"\r\n\r\n[K]\r\n\"A\"=\"1\"\r\n");
  EXPECT_EQ(m_registry.ReadString("K", "A"), "1") << "CR LF lines are read";
  ASSERT_TRUE(m_registry.WriteString("K", "B", "2"));
  EXPECT_EQ(m_registry.ReadString("Elsewhere", "Kept"), "yes");
  EXPECT_EQ(m_registry.ReadString("K", "A"), "1");
  // The replacement went through a temporary file that is gone.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder.Path()), {}), 1);
}

// A file a person wrote: comments, blank lines, the device key before the
// keys above it, and a key whose parents have no line of their own.
constexpr char kHandWritten[] =
    "; card settings for this machine\n"
    "; IRQ 10: the sound card has 5\n"
    "\n"
    "[HKEY_LOCAL_MACHINE\\System\\Services\\Device]\n"
    "; read by the driver at start-up\n"
    "\"DriverParameter\"=\"/IRQ=10;\"\n"
    "\"Other\"=\"kept\"\n"
    "\n"
    "; the tools\n"
    "[HKEY_LOCAL_MACHINE\\Software\\ZQ]\n"
    "\"Installed\"=\"1\"\n"
    "[HKEY_LOCAL_MACHINE]\n";

// One edit and its effect on the text. The test looks for the first place where `before` occurs,
// so it must be unique or come first. "[HKEY_LOCAL_MACHINE]\n" finds just the last line, since the
// longer keys go on with a backslash. When both texts are empty, the match is at 0 and nothing is
// replaced: the file must stay as it was.
struct EditCase {
  const char* name;
  std::function<bool(platform::Registry&)> edit;
  std::string before, after;  // the line replaced (or the text it follows) and its replacement
};

// Adds the parameter through WithParamInterface because RegistryFileTest is already a
// ::testing::Test; TestWithParam would bring in that base a second time.
class HandWrittenRegistryFile : public RegistryFileTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(HandWrittenRegistryFile, ChangesOnlyTheLineConcerned) {
  m_folder.Write("registry.txt", kHandWritten);
  ASSERT_TRUE(GetParam().edit(m_registry));
  std::string expected = kHandWritten;
  const size_t at = expected.find(GetParam().before);
  ASSERT_NE(at, std::string::npos);
  expected.replace(at, GetParam().before.size(), GetParam().after);
  // Compares the whole text, so that a lost comment, a moved blank line or a reordered key fails
  // the test too.
  EXPECT_EQ(Text(), expected);
}

// A new value goes right below its key's last value, ahead of the blank line and the comment that
// introduce the next key. HKEY_LOCAL_MACHINE\System exists only as part of longer paths, so a
// value written to it first needs a key line, added at the end. The lambda at the end names each
// test after its case; such names must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Edits, HandWrittenRegistryFile,
    ::testing::Values(
        EditCase{"ChangedValue", [](auto& r) { return r.WriteString(kDevice, "driverparameter", "/IRQ=5;"); },
                 "\"DriverParameter\"=\"/IRQ=10;\"\n", "\"DriverParameter\"=\"/IRQ=5;\"\n"},
        EditCase{"NewValueAfterItsKeysLast", [](auto& r) { return r.WriteString(kDevice, "New", "2"); },
                 "\"Other\"=\"kept\"\n", "\"Other\"=\"kept\"\n\"New\"=\"2\"\n"},
        EditCase{"NewValueOfAKeyWithoutValues",
                 [](auto& r) { return r.WriteString("HKEY_LOCAL_MACHINE", "Top", "3"); },
                 "[HKEY_LOCAL_MACHINE]\n", "[HKEY_LOCAL_MACHINE]\n\"Top\"=\"3\"\n"},
        EditCase{"DeletedValue", [](auto& r) { return r.DeleteValue(kDevice, "DriverParameter"); },
                 "\"DriverParameter\"=\"/IRQ=10;\"\n", ""},
        // The keys above the device key exist through its path.
        EditCase{"ExistingPathNeedsNoLines", [](auto& r) { return r.CreateKey(kDevice); }, "", ""},
        EditCase{"KeyOfAPathGetsItsLineAtTheEnd",
                 [](auto& r) { return r.WriteString("HKEY_LOCAL_MACHINE\\System", "Set", "4"); },
                 "[HKEY_LOCAL_MACHINE]\n",
                 "[HKEY_LOCAL_MACHINE]\n[HKEY_LOCAL_MACHINE\\System]\n\"Set\"=\"4\"\n"},
        EditCase{"NewKeyAtTheEnd", [](auto& r) { return r.CreateKey("HKEY_LOCAL_MACHINE\\Software\\ZQ\\Card"); },
                 "[HKEY_LOCAL_MACHINE]\n", "[HKEY_LOCAL_MACHINE]\n[HKEY_LOCAL_MACHINE\\Software\\ZQ\\Card]\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RegistryFileTest, NewLinesFollowTheFilesLineEnds) {
  // The last line has to be ended before another can follow: without that, "B" would land on the
  // same line as "A" and damage the file.
  m_folder.Write("registry.txt", "; by hand\r\n[K]\r\n\"A\"=\"1\"");  // no end after the last line
  ASSERT_TRUE(m_registry.WriteString("K", "B", "2"));
  EXPECT_EQ(Text(), "; by hand\r\n[K]\r\n\"A\"=\"1\"\r\n\"B\"=\"2\"\r\n");
  // A replaced line keeps its CR LF as well.
  ASSERT_TRUE(m_registry.WriteString("K", "A", "3"));
  EXPECT_EQ(Text(), "; by hand\r\n[K]\r\n\"A\"=\"3\"\r\n\"B\"=\"2\"\r\n");
}

TEST_F(RegistryFileTest, KeyPathsWithEmptyNamesAreRefused) {
  // The empty name is the whole path, the first, the last or the middle one. "A\nB" has no empty
  // name, but its line feed would split the key line in two.
  for (const char* key : {"", "\\A", "A\\", "A\\\\B", "A\nB"}) {
    EXPECT_FALSE(m_registry.CreateKey(key)) << key;
  }
  EXPECT_FALSE(std::filesystem::exists(m_folder / "registry.txt"));
}

// The parameter is the line that damages an otherwise good file.
class DamagedRegistryFile : public RegistryFileTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DamagedRegistryFile, IsNeitherReadNorReplaced) {
  // The good key and value come first, so the failures below show that one bad line rules out the
  // whole file, not just itself.
  const std::string damaged = std::string("[K]\n\"A\"=\"1\"\n") + GetParam();
  m_folder.Write("registry.txt", damaged);
  EXPECT_EQ(m_registry.ReadString("K", "A"), std::nullopt);
  EXPECT_FALSE(m_registry.CreateKey("K\\New"));
  EXPECT_FALSE(m_registry.WriteString("K", "A", "2"));
  EXPECT_FALSE(m_registry.DeleteValue("K", "A"));
  // Rewriting a file that was only partly understood would lose what its owner wrote, so it must
  // stay byte for byte the same.
  EXPECT_EQ(Text(), damaged);
}

// Among the less obvious ones: \q is no known escape, text may not follow the closing quote, and a
// key line may not start with a space. Key lines have no escapes, so the two backslashes that
// [A\\B] has in the file enclose an empty name.
INSTANTIATE_TEST_SUITE_P(Lines, DamagedRegistryFile,
                         ::testing::Values("A=1\n", "\"A\"=1\n", "\"A\"=\"1\n", "\"A\"=\"1\" x\n",
                                           "\"A\"\n", "\"A\"=\"\\q\"\n", "[K\n", "[]\n", "[A\\\\B]\n",
                                           " [K]\n"));

TEST(RegistryFileValueBeforeKey, IsDamage) {
  TempFolder folder;
  platform::RegistryFile registry(folder.Write("r.txt", "\"A\"=\"1\"\n[K]\n"));
  // K has a line in the file, so creating it would succeed if the stray value above it were merely
  // skipped.
  EXPECT_FALSE(registry.CreateKey("K"));
}

TEST(RegistryFileUnwritable, ReportsTheFailure) {
  TempFolder folder;
  folder.Write("plain", "a file, not a folder");
  // "plain" is a file, so no folder for the registry can exist or be made there. The failure has
  // to come back as false, not as an exception.
  platform::RegistryFile registry(folder / "plain/registry.txt");
  EXPECT_FALSE(registry.CreateKey("K"));
}

TEST(RegistryFilePath, FromTheEnvironment) {
  const char* home = std::getenv("HOME");
  // Copied before the first change, because setting variables can invalidate the pointer that
  // getenv returned.
  const std::string savedHome = home ? home : "";
  SetEnvironment("SCANVET_REGISTRY", "/tmp/r.txt");
  SetEnvironment("XDG_CONFIG_HOME", "/xdg");
  SetEnvironment("HOME", "/home/u");
  // All three variables are set here and are then taken away one by one, so each check shows which
  // source comes next.
  EXPECT_EQ(platform::RegistryFilePath(), "/tmp/r.txt");
  UnsetEnvironment("SCANVET_REGISTRY");
  EXPECT_EQ(platform::RegistryFilePath(), "/xdg/scanvet/registry.txt");
  SetEnvironment("XDG_CONFIG_HOME", "relative");  // ignored, as the XDG rules ask
  EXPECT_EQ(platform::RegistryFilePath(), "/home/u/.config/scanvet/registry.txt");
  UnsetEnvironment("XDG_CONFIG_HOME");
  EXPECT_EQ(platform::RegistryFilePath(), "/home/u/.config/scanvet/registry.txt");
  SetEnvironment("HOME", savedHome);
}

// SCANVET_REGISTRY names a registry file on every system.
TEST(OpenRegistry, TakesTheFileTheEnvironmentNames) {
  TempFolder folder;
  SetEnvironment("SCANVET_REGISTRY", folder / "registry.txt");
  std::unique_ptr<platform::Registry> registry = platform::OpenRegistry();
  // Unset before the first assertion, which would leave the test on failure. It also means the
  // registry must have taken the path when it was opened.
  UnsetEnvironment("SCANVET_REGISTRY");
  ASSERT_TRUE(registry->CreateKey("HKEY_CURRENT_USER\\Software\\ZQ"));
  EXPECT_TRUE(std::filesystem::exists(folder / "registry.txt"));
}

#ifdef _WIN32
// The system's registry, in a key of its own below the user's software that
// goes with the test.
class WindowsRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before OpenRegistry, which would otherwise open the file that the variable names.
    UnsetEnvironment("SCANVET_REGISTRY");
    m_registry = platform::OpenRegistry();
    HKEY zq = nullptr;
    // Noted before a test creates anything below this key, so that teardown removes it only if it
    // was not there before.
    m_zqExisted = ::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\ZQ", 0, KEY_READ, &zq) == ERROR_SUCCESS;
    if (zq) ::RegCloseKey(zq);
    // The random number keeps runs under the same user out of each other's keys.
    m_below = L"Software\\ZQ\\ScanvetTest" + std::to_wstring(std::random_device()());
    // Narrowing character by character is enough here, as the name is plain ASCII.
    m_key = "HKEY_CURRENT_USER\\" + std::string(m_below.begin(), m_below.end());
  }
  void TearDown() override {
    ::RegDeleteTreeW(HKEY_CURRENT_USER, m_below.c_str());
    ::RegDeleteKeyW(HKEY_CURRENT_USER, m_below.c_str());
    // RegDeleteKeyW refuses a key that still has subkeys, so one that something else has used in
    // the meantime stays.
    if (!m_zqExisted) ::RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\ZQ");
  }

  // A value of any type, written past the interface.
  void SetRaw(const wchar_t* name, DWORD type, const void* data, DWORD bytes) {
    HKEY key = nullptr;
    // Opens the key without creating it, so the test has to call CreateKey first. A failed
    // assertion leaves only this helper, not the test that called it.
    ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, m_below.c_str(), 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
    EXPECT_EQ(::RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), bytes), ERROR_SUCCESS);
    ::RegCloseKey(key);
  }

  std::unique_ptr<platform::Registry> m_registry;
  // The same key in two forms: m_below is relative to HKEY_CURRENT_USER, for direct system calls,
  // and m_key includes the root, for the interface.
  std::wstring m_below;
  std::string m_key;
  bool m_zqExisted = false;
};

TEST_F(WindowsRegistry, KeysAndTextValuesRoundTrip) {
  EXPECT_EQ(m_registry->ReadString(m_key, "DriverParameter"), std::nullopt);
  EXPECT_FALSE(m_registry->WriteString(m_key, "DriverParameter", "x")) << "the key does not exist yet";
  ASSERT_TRUE(m_registry->CreateKey(m_key + "\\Device"));
  EXPECT_TRUE(m_registry->CreateKey(m_key)) << "made on the way";
  const std::string device = m_key + "\\Device";
  ASSERT_TRUE(m_registry->WriteString(device, "DriverParameter", "/IRQ=10; /IO=0x340"));
  EXPECT_EQ(m_registry->ReadString(device, "DriverParameter"), "/IRQ=10; /IO=0x340");
  EXPECT_EQ(m_registry->ReadString(device, "Missing"), std::nullopt);

  // Names match in any case; the short root names the same key.
  std::string shortForm = "hkcu" + device.substr(std::string_view("HKEY_CURRENT_USER").size());
  // Turns the whole path into capitals, giving "HKCU\SOFTWARE\ZQ\...", so root and key names are
  // both matched regardless of case. The cast to unsigned char is needed because toupper is
  // undefined for negative values.
  for (char& c : shortForm) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  ASSERT_TRUE(m_registry->WriteString(shortForm, "driverparameter", "/IRQ=5;"));
  EXPECT_EQ(m_registry->ReadString(device, "DRIVERPARAMETER"), "/IRQ=5;");

  EXPECT_TRUE(m_registry->DeleteValue(device, "DriverParameter"));
  EXPECT_FALSE(m_registry->DeleteValue(device, "DriverParameter")) << "already gone";
  EXPECT_EQ(m_registry->ReadString(device, "DriverParameter"), std::nullopt);
  // A missing key is reported like a missing value.
  EXPECT_FALSE(m_registry->DeleteValue(m_key + "\\Nowhere", "DriverParameter"));
}

TEST_F(WindowsRegistry, TextOfAnyScriptAndLengthButNul) {
  ASSERT_TRUE(m_registry->CreateKey(m_key));
  // The empty text must come back as a text, not as nullopt. U+1F600 takes two UTF-16 units, and
  // the 5000 characters catch a reader with a small fixed buffer.
  const std::string texts[] = {"", "Gr\u00fc\u00dfe \u65e5\u672c \u2713 \U0001F600", "line\r\nbreak \"quoted\" C:\\path",
                               std::string(5000, 'x')};
  for (const std::string& text : texts) {
    ASSERT_TRUE(m_registry->WriteString(m_key, "Name \u00e9", text));
    EXPECT_EQ(m_registry->ReadString(m_key, "Name \u00e9"), text);
  }
  EXPECT_FALSE(m_registry->WriteString(m_key, "nul", std::string_view("a\0b", 3)));
  // The length 2 includes the NUL. The system takes names as NUL-terminated, so passing this one
  // on would write a value called "n".
  EXPECT_FALSE(m_registry->WriteString(m_key, std::string_view("n\0", 2), "x"));
}

// Text kinds are read as written (an expandable one unexpanded); others are no text.
TEST_F(WindowsRegistry, ReadsTextTypesOnly) {
  ASSERT_TRUE(m_registry->CreateKey(m_key));
  // sizeof counts bytes and includes the terminating NUL, as the system expects for text.
  SetRaw(L"Expand", REG_EXPAND_SZ, L"%WINDIR%\\x", sizeof(L"%WINDIR%\\x"));
  // Three characters without a terminator, which the system stores as given; the reader has to go
  // by the size and not look for a NUL.
  SetRaw(L"Unended", REG_SZ, L"abc", 3 * sizeof(wchar_t));
  const DWORD number = 7;
  SetRaw(L"Number", REG_DWORD, &number, sizeof number);
  // Two bytes are exactly one wide character, so only the type tells that this is not text.
  SetRaw(L"Binary", REG_BINARY, "ab", 2);
  EXPECT_EQ(m_registry->ReadString(m_key, "Expand"), "%WINDIR%\\x");
  EXPECT_EQ(m_registry->ReadString(m_key, "Unended"), "abc");
  EXPECT_EQ(m_registry->ReadString(m_key, "Number"), std::nullopt);
  EXPECT_EQ(m_registry->ReadString(m_key, "Binary"), std::nullopt);
}

TEST_F(WindowsRegistry, RefusesKeysOfNoKnownRootOrWithEmptyNames) {
  // In turn: an unknown root, no root at all, an empty last name, an empty middle name, an empty
  // path and an empty first name.
  for (const std::string& key : {std::string("HKEY_NOWHERE\\X"), std::string("Software"), m_key + "\\",
                                 m_key + "\\\\X", std::string(""), std::string("\\") + m_key}) {
    EXPECT_FALSE(m_registry->CreateKey(key)) << key;
    EXPECT_EQ(m_registry->ReadString(key, "A"), std::nullopt) << key;
  }
}
#endif

}  // namespace
