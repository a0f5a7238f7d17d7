/*
 * Runs the configuration singleton against a QZConfig.ini in a temporary data folder and compares
 * both the values in memory and the exact text on disk. The first getInstance() loads the file
 * and, if no device id is stored, makes one and tries to write it, so a test that cares about the
 * loaded state prepares the folder or file before that call. Later changes stay in memory until
 * flush(). Error paths are checked through the log, which is read back only after a marker line
 * has arrived.
 */
#include "client/QZCCUClientConfig.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "client/QZLogger.h"
#include "platform/os/OsIniFile.h"
#include "platform/os/OsSystem.h"
#include "tests/support/TestSupport.h"

namespace {

using qz_client::QZCCUClientConfig;

// The first-run test compares this order exactly, with RIGHT ahead of LEFT. A stored key that is
// added or moved must change here and in the literal text of the flush test.
const char* const kStoredKeysInOrder[] = {
    "QZ_SERVER_ADDRESS",    "QZ_DEVICE_ID",        "QZ_SETTING_UPLOAD_QUALITY", "QZ_IP_HISTORY_1",
    "QZ_IP_HISTORY_2",      "QZ_IP_HISTORY_3",     "QZ_IP_HISTORY_4",           "QZ_IP_HISTORY_5",
    "QZ_WINDOW_RECT_RIGHT", "QZ_WINDOW_RECT_LEFT", "QZ_WINDOW_RECT_TOP",        "QZ_WINDOW_RECT_BOTTOM",
    "QZ_EULA_AGREEMENT",
};

// regex_match has to cover the whole text, so lowercase digits, surrounding braces or a trailing
// newline make an id fail.
bool isDeviceId(const std::string& text) {
  return std::regex_match(text, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}"));
}

// The keys of the file's "key=value" lines, in order.
std::vector<std::string> keysOf(const std::string& text) {
  std::vector<std::string> keys;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // Section headers and comments without an equals sign are skipped, while a key with an empty
    // value still counts: "QZ_IP_HISTORY_1=" gives QZ_IP_HISTORY_1.
    const size_t equals = line.find('=');
    if (equals != std::string::npos) keys.push_back(line.substr(0, equals));
  }
  return keys;
}

// SetUp() only redirects the data folder; the application folder inside it does not exist yet. A
// test that expects something on disk has to create it first, through makeAppFolder(),
// writeConfig() or logTextAfter().
class QZCCUClientConfigTest : public ::testing::Test {
 protected:
  void SetUp() override { qztest::useDataFolder(data_.path()); }

  std::string appFolder() const { return data_.path() + "/Mardo/KRTClient"; }
  std::string confFolder() const { return appFolder() + "/conf"; }
  std::string configPath() const { return confFolder() + "/QZConfig.ini"; }
  std::string configText() const { return qztest::readFile(configPath()); }
  void makeAppFolder() const { std::filesystem::create_directories(appFolder()); }
  void writeConfig(const std::string& text) const {
    std::filesystem::create_directories(confFolder());
    qztest::writeFile(configPath(), text);
  }

  // Opens the log and returns its text once a marker logged after everything else is there.
  std::string logTextAfter(const std::function<void()>& action) const {
    // The folder comes before open() so that log.txt has a place to be created, and the action
    // runs after open() so that its lines land in that file.
    makeAppFolder();
    QZLogger::getInstance()->open();
    action();
    QZLogger::getInstance()->log(QZ_LOG_INFO, "%s", "marker line");
    const std::string path = appFolder() + "/log.txt";
    // The lines reach the disk with a delay, so the file is polled. An EXPECT rather than an
    // ASSERT lets the text gathered so far still be returned and printed by the caller when the
    // wait runs out.
    EXPECT_TRUE(qztest::waitUntil([&] { return qztest::readFile(path).find("marker line") != std::string::npos; }));
    return qztest::readFile(path);
  }

  qztest::TempDir data_;
};

}  // namespace

TEST_F(QZCCUClientConfigTest, DefaultsWithoutAFile) {
  QZCCUClientConfig* config = QZCCUClientConfig::getInstance();
  // The values are std::string here because the kernel version and host name are computed while
  // the test runs.
  const struct {
    int index;
    std::string value;
  } cases[] = {
      {QZ_CONFIG_KEY_SERVER_ADDRESS, ""},
      {QZ_CONFIG_KEY_APP_VERSION, "1.3"},
      {QZ_CONFIG_KEY_WINDOW_RECT_RIGHT, "800"},
      {QZ_CONFIG_KEY_WINDOW_RECT_LEFT, "0"},
      {QZ_CONFIG_KEY_WINDOW_RECT_TOP, "0"},
      {QZ_CONFIG_KEY_WINDOW_RECT_BOTTOM, "600"},
      {QZ_CONFIG_KEY_PROXY_USE, "OFF"},
      {QZ_CONFIG_KEY_APP_TYPE, "QUILL_MARK"},
      {QZ_CONFIG_KEY_MODEL_NUMBER, "000"},
      {QZ_CONFIG_KEY_OS_TYPE, "Windows"},
      {QZ_CONFIG_KEY_OS_VERSION, qzos::kernelVersion()},
      {QZ_CONFIG_KEY_HOST_NAME, qzos::hostName()},
      {QZ_CONFIG_KEY_WANT_OUT_VIDEO, "true"},
      {QZ_CONFIG_KEY_WANT_OUT_AUDIO, "false"},
      {QZ_CONFIG_KEY_APP_EXT_CMD_VERSION, "1.2"},
      {QZ_CONFIG_KEY_SETTING_UPLOAD_QUALITY, "OFF"},
      {QZ_CONFIG_KEY_EULA_AGREEMENT, "OFF"},
  };
  for (const auto& c : cases) EXPECT_STREQ(config->getValue(c.index), c.value.c_str()) << c.index;
  EXPECT_TRUE(isDeviceId(config->getValue(QZ_CONFIG_KEY_DEVICE_ID))) << config->getValue(QZ_CONFIG_KEY_DEVICE_ID);
  // Without the data folder the first write fails; the id stays in memory.
  EXPECT_FALSE(qztest::fileExists(configPath()));
}

TEST_F(QZCCUClientConfigTest, StoredKeysAreReadFromTheFileAndOthersIgnored) {
  // Each line shows one loading rule: QZ_APP_VERSION is not a stored key, so 9.9 is ignored;
  // NOTFOUND and an empty value both fall back to the default, which gives 800 for RIGHT; blanks
  // around the equals sign are trimmed, which gives 900 for BOTTOM.
  writeConfig(
      "[QZConfig]\n"
      "QZ_IP_HISTORY_2=192.168.10.20\n"
      "QZ_APP_VERSION=9.9\n"
      "QZ_SERVER_ADDRESS=NOTFOUND\n"
      "QZ_WINDOW_RECT_RIGHT=\n"
      "QZ_WINDOW_RECT_BOTTOM = 900\n"
      "QZ_DEVICE_ID=11111111-2222-3333-4444-555555555555\n");
  // Taken before getInstance(), since that call may write. A flush would append the stored keys
  // this file lacks, so unchanged text shows that none took place.
  const std::string before = configText();
  QZCCUClientConfig* config = QZCCUClientConfig::getInstance();
  const struct {
    int index;
    const char* value;
  } cases[] = {
      {QZ_CONFIG_KEY_IP_HISTORY_2, "192.168.10.20"},
      {QZ_CONFIG_KEY_APP_VERSION, "1.3"},
      {QZ_CONFIG_KEY_SERVER_ADDRESS, ""},
      {QZ_CONFIG_KEY_WINDOW_RECT_RIGHT, "800"},
      {QZ_CONFIG_KEY_WINDOW_RECT_BOTTOM, "900"},
      {QZ_CONFIG_KEY_DEVICE_ID, "11111111-2222-3333-4444-555555555555"},
  };
  for (const auto& c : cases) EXPECT_STREQ(config->getValue(c.index), c.value) << c.index;
  // An id from the file needs no write.
  EXPECT_EQ(configText(), before);
}

TEST_F(QZCCUClientConfigTest, FirstRunWritesTheStoredKeysInTableOrder) {
  // Only the application folder is made; the conf folder and the file in it have to come from
  // getInstance() itself.
  makeAppFolder();
  QZCCUClientConfig* config = QZCCUClientConfig::getInstance();
  const std::vector<std::string> expected(std::begin(kStoredKeysInOrder), std::end(kStoredKeysInOrder));
  EXPECT_EQ(keysOf(configText()), expected);
  EXPECT_NE(configText().find(std::string("QZ_DEVICE_ID=") + config->getValue(QZ_CONFIG_KEY_DEVICE_ID) + "\n"),
            std::string::npos);
  // rfind with position 0 can match only at the very start, so the section header must be the
  // first line.
  EXPECT_EQ(configText().rfind("[QZConfig]\n", 0), 0u);
}

TEST_F(QZCCUClientConfigTest, FlushKeepsForeignLinesAndNeverStoresStartValuesOrThePasscode) {
  writeConfig(
      "; kept comment\n"
      "[Other]\n"
      "QZ_OS_TYPE=elsewhere\n"
      "[QZConfig]\n"
      "QZ_DEVICE_ID=AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE\n"
      "foreign=kept\n");
  QZCCUClientConfig* config = QZCCUClientConfig::getInstance();
  // This key is not a stored one: the new value is visible through getValue(), yet the flush must
  // neither write it nor touch the line of the same name under [Other].
  config->setValue(QZ_CONFIG_KEY_OS_TYPE, "Linux");
  EXPECT_STREQ(config->getValue(QZ_CONFIG_KEY_OS_TYPE), "Linux");
  config->setValue(QZ_CONFIG_KEY_APP_PASSWORD, "s3cret-pass");
  config->setValue(QZ_CONFIG_KEY_SERVER_ADDRESS, "10.1.2.3");
  ASSERT_TRUE(config->flush());
  // The existing device id keeps its place and is not repeated. The other twelve stored keys
  // follow the foreign line in table order, with their defaults where nothing was set.
  EXPECT_EQ(configText(),
            "; kept comment\n"
            "[Other]\n"
            "QZ_OS_TYPE=elsewhere\n"
            "[QZConfig]\n"
            "QZ_DEVICE_ID=AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE\n"
            "foreign=kept\n"
            "QZ_SERVER_ADDRESS=10.1.2.3\n"
            "QZ_SETTING_UPLOAD_QUALITY=OFF\n"
            "QZ_IP_HISTORY_1=\n"
            "QZ_IP_HISTORY_2=\n"
            "QZ_IP_HISTORY_3=\n"
            "QZ_IP_HISTORY_4=\n"
            "QZ_IP_HISTORY_5=\n"
            "QZ_WINDOW_RECT_RIGHT=800\n"
            "QZ_WINDOW_RECT_LEFT=0\n"
            "QZ_WINDOW_RECT_TOP=0\n"
            "QZ_WINDOW_RECT_BOTTOM=600\n"
            "QZ_EULA_AGREEMENT=OFF\n");
}

// A regular file where the conf folder belongs: neither the folder nor the file can be made.
TEST_F(QZCCUClientConfigTest, FlushThatCannotCreateTheFileFailsAndKeepsTheValues) {
  QZCCUClientConfig* config = QZCCUClientConfig::getInstance();
  config->setValue(QZ_CONFIG_KEY_IP_HISTORY_1, "10.0.0.9");
  const std::string log = logTextAfter([&] {
    // Written inside the action because the parent folder exists only once logTextAfter() has made
    // it.
    qztest::writeFile(confFolder(), "not a folder");
    EXPECT_FALSE(config->flush());
  });
  // The number is part of the logged text, so changing it in the message breaks this expectation.
  EXPECT_NE(log.find("qz::QZConfig::flush:421 - failed to write to config file"), std::string::npos) << log;
  EXPECT_STREQ(config->getValue(QZ_CONFIG_KEY_IP_HISTORY_1), "10.0.0.9");
  // With the obstacle gone the same object can flush again: a failed flush neither blocks later
  // ones nor loses the value that was set before it.
  std::filesystem::remove(confFolder());
  EXPECT_TRUE(config->flush());
  EXPECT_NE(configText().find("QZ_IP_HISTORY_1=10.0.0.9\n"), std::string::npos);
}

// The first process creates the id and, with the data folder present, writes it; the
// next start reads the same id.
TEST_F(QZCCUClientConfigTest, DeviceIdSurvivesARestart) {
  makeAppFolder();
  // The fork stands in for an earlier program run. The parent must not call getInstance() before
  // it, or it would hold an id of its own instead of reading the child's from the file.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    QZCCUClientConfig::getInstance();
    // Ends the child at once, without exit handlers; otherwise it would carry on with the rest of
    // the test alongside the parent.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // Reads the file through IniFile, so the stored id is checked without creating the parent's
  // singleton.
  const std::optional<std::string> written = qzos::IniFile::read(configPath())->get("QZConfig", "QZ_DEVICE_ID");
  ASSERT_TRUE(written);
  ASSERT_TRUE(isDeviceId(*written));
  EXPECT_EQ(QZCCUClientConfig::getInstance()->getValue(QZ_CONFIG_KEY_DEVICE_ID), *written);
}

TEST_F(QZCCUClientConfigTest, DeviceIdsAreNewEachTime) {
  char first[256];
  char second[256];
  QZCCUClientConfig::createDeviceId(first);
  QZCCUClientConfig::createDeviceId(second);
  EXPECT_TRUE(isDeviceId(first)) << first;
  EXPECT_STRNE(first, second);
}

TEST_F(QZCCUClientConfigTest, IndexHolesGiveNullWithTheErrorLineWhereTheyHaveNoName) {
  QZCCUClientConfig* config = QZCCUClientConfig::getInstance();
  // There are two kinds of hole. Indexes 21, 37 and -1 have no key name and log an error with the
  // index; QZ_CONFIG_KEY_SERVICE_ID has a name but no entry, so reading it gives null quietly and
  // only setting it logs "setting not found".
  const std::string log = logTextAfter([&] {
    EXPECT_EQ(config->getValue(QZ_CONFIG_KEY_SERVICE_ID), nullptr);
    EXPECT_EQ(config->getValue(21), nullptr);
    EXPECT_EQ(config->getValue(37), nullptr);
    config->setValue(-1, "x");
    config->setValue(QZ_CONFIG_KEY_SERVICE_ID, "x");
  });
  const char* const expectedLines[] = {
      "qz_client::QZCCUClientConfig::getValue:267 - !! Func ERR !! <key(21) not found>",
      "qz_client::QZCCUClientConfig::getValue:267 - !! Func ERR !! <key(37) not found>",
      "qz_client::QZCCUClientConfig::setValue:276 - !! Func ERR !! <key(-1) not found>",
      "qz::QZConfig::setValue:645 - setting not found",
  };
  for (const char* line : expectedLines) EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
  EXPECT_EQ(log.find("key(9)"), std::string::npos) << log;
  EXPECT_EQ(QZCCUClientConfig::getKeyName(21), nullptr);
  EXPECT_STREQ(QZCCUClientConfig::getKeyName(QZ_CONFIG_KEY_SERVICE_ID), "QZ_SERVICE_ID");
  EXPECT_STREQ(QZCCUClientConfig::getKeyName(QZ_CONFIG_KEY_WINDOW_RECT_RIGHT), "QZ_WINDOW_RECT_RIGHT");
}

TEST_F(QZCCUClientConfigTest, FindMatchesNamesExactly) {
  QZCCUClientConfig* config = QZCCUClientConfig::getInstance();
  const struct {
    const char* name;
    const char* value;  // null: no entry
  } cases[] = {
      {"QZ_SERVER_PORT", "50010"},
      {"QZ_ENGINE_PORT", "50010"},
      {"QZ_DISABLE_SSL", "ON"},
      {"QZ_DECODE_VIDEO_MAX_RESOLUTION_Y", "720"},
      {"QZ_DECODE_AUDIO_MAX_BITRATE", "128000"},
      {"qz_server_port", nullptr},
      {"QZ_SERVER_LESS", nullptr},
      {"QZ_VIDEO_DELAY_TIME", nullptr},
      {"QZ_SERVICE_ID", nullptr},
      {nullptr, nullptr},
  };
  // Case matters, a null name is accepted and finds nothing, and a name known to getKeyName() can
  // still lack an entry, as QZ_SERVICE_ID does.
  for (const auto& c : cases) {
    const qz::QZConfigEntry* entry = config->find(c.name);
    const char* label = c.name ? c.name : "(null)";
    if (c.value) {
      ASSERT_NE(entry, nullptr) << label;
      EXPECT_STREQ(entry->value, c.value) << label;
    } else {
      EXPECT_EQ(entry, nullptr) << label;
    }
  }
}

TEST_F(QZCCUClientConfigTest, LongValuesAreCutAt255Characters) {
  QZCCUClientConfig* config = QZCCUClientConfig::getInstance();
  // An overlong value is shortened, not refused: of 400 letters the first 255 remain, and both
  // getValue() and copyValue() return the same cut text.
  config->setValue(QZ_CONFIG_KEY_SERVER_ADDRESS, std::string(400, 'a').c_str());
  EXPECT_EQ(std::string(config->getValue(QZ_CONFIG_KEY_SERVER_ADDRESS)), std::string(255, 'a'));
  std::string copy;
  ASSERT_TRUE(config->copyValue(QZ_CONFIG_KEY_SERVER_ADDRESS, &copy));
  EXPECT_EQ(copy, std::string(255, 'a'));
  EXPECT_FALSE(config->copyValue(21, &copy));
  EXPECT_FALSE(config->copyValue("QZ_SERVER_LESS", &copy));
}

TEST_F(QZCCUClientConfigTest, ReadersOnOtherThreadsCopyWholeValuesWhileTheMainThreadWrites) {
  makeAppFolder();
  QZCCUClientConfig* config = QZCCUClientConfig::getInstance();
  // Different letters and lengths make a mixture detectable: 120 b's followed by 80 leftover a's
  // equals neither value. Both stay under the 255 limit, so cutting cannot disturb the comparison.
  const std::string first(200, 'a');
  const std::string second(120, 'b');
  std::atomic<bool> stop{false};
  std::atomic<int> torn{0};
  std::vector<std::thread> readers;
  for (int i = 0; i < 3; ++i) {
    readers.emplace_back([&] {
      std::string copy;
      while (!stop) {
        // Readers use copyValue(), which fills a string of their own, where getValue() hands back
        // a pointer.
        config->copyValue(QZ_CONFIG_KEY_SERVER_ADDRESS, &copy);
        // Empty is allowed because a reader may run before the first setValue(), while the address
        // still has its empty default.
        if (copy != first && copy != second && !copy.empty()) ++torn;
      }
    });
  }
  for (int i = 0; i < 200; ++i) {
    config->setValue(QZ_CONFIG_KEY_SERVER_ADDRESS, (i % 2 ? first : second).c_str());
    // Flushes at 0, 50, 100 and 150, so that readers also overlap with writing the file.
    if (i % 50 == 0) config->flush();
  }
  // Must precede the joins, since the readers loop until they see it.
  stop = true;
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(torn, 0);
}
