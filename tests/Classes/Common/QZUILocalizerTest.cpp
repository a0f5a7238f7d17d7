/*
 * Checks how a text reaches the screen: a language index or the process locale picks an .lproj
 * folder, a numeric id picks a key, and the key picks a text from that folder's
 * Localizable.strings. The locale, the engine's file layer and the localizer's table are shared by
 * the whole process, so the tests that look texts up set the locale first and then install a new
 * file layer, which reloads the table. One group reads the built resources. The other starts from
 * an empty temporary folder and writes files as it goes, to show when a lookup reads the file
 * again and when it keeps what it has.
 */
#include "Classes/Common/QZUILocalizer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cocos2d.h"
#include "tests/support/TestSupport.h"

namespace {

using qz_client_ui::QZUILocalizer;

// Counts what the localizer asks of the search paths; the engine's list itself drops repeats.
class RecordingFileUtils : public cocos2d::FileUtils {
 public:
  void addSearchPath(const std::string& path, bool front = false) override {
    added.push_back(path);
    cocos2d::FileUtils::addSearchPath(path, front);
  }
  std::vector<std::string> added;
};

// A fresh engine file layer on `resourceRoot`, and the localizer's table read again through it,
// so each test starts from its own files whatever ran before it in this process.
RecordingFileUtils* installRecordingFileUtils(const std::string& resourceRoot) {
  // The engine owns this object: setDelegate deletes the previous instance and keeps the new one.
  // Callers must not delete the returned pointer or use it after the next install.
  auto* fileUtils = new RecordingFileUtils();
  cocos2d::FileUtils::setDelegate(fileUtils);
  // The root has to be set before the reload, because the table is searched for below it.
  fileUtils->setDefaultResourceRootPath(resourceRoot);
  QZUILocalizer::reloadLocalizedTable();
  return fileUtils;
}

// LC_ALL outranks LC_MESSAGES, which outranks LANG, so setting all three gives one answer
// whichever is read; the 1 overwrites values already in the environment. Call this before
// installRecordingFileUtils, so that its reload already sees the language.
void useLocale(const char* locale) {
  setenv("LC_ALL", locale, 1);
  setenv("LC_MESSAGES", locale, 1);
  setenv("LANG", locale, 1);
}

const std::string kBuiltResources = std::string(QZ_BINARY_DIR) + "/Resources";

struct FolderCase {
  int languageIndex;
  const char* folder;
};

// Indices 0 to 12 each have their own folder. 13 is one past the end and, like -1 and 99, falls
// back to en.lproj.
const FolderCase kFolderCases[] = {
    {0, "en.lproj"},  {1, "zh-Hans.lproj"}, {2, "zh-Hant.lproj"}, {3, "fr.lproj"},  {4, "it.lproj"},  {5, "de.lproj"},
    {6, "es.lproj"},  {7, "nl.lproj"},      {8, "ru.lproj"},      {9, "ja.lproj"},  {10, "pt.lproj"}, {11, "sv.lproj"},
    {12, "pl.lproj"}, {13, "en.lproj"},     {-1, "en.lproj"},     {99, "en.lproj"},
};

TEST(QZUILocalizerTest, EachLanguageIndexHasItsFolder) {
  for (const FolderCase& c : kFolderCases) {
    EXPECT_EQ(QZUILocalizer::getLanguageFolder(c.languageIndex), c.folder) << c.languageIndex;
  }
}

struct LanguageCase {
  const char* locale;
  const char* settings;  // text id 32
};

// The two zh rows differ only in region, so the language code alone cannot choose the file. Korean
// has no folder in the list above and C names no language; both end with the English text.
const LanguageCase kLanguageCases[] = {
    {"en_US.UTF-8", "Settings"},      {"zh_CN.UTF-8", "设置"},          {"zh_TW.UTF-8", "設定"},
    {"fr_FR.UTF-8", "Paramètres"},    {"it_IT.UTF-8", "Impostazioni"},  {"de_DE.UTF-8", "Einstellungen"},
    {"es_ES.UTF-8", "Configuración"}, {"nl_NL.UTF-8", "Instellingen"},  {"ru_RU.UTF-8", "Настройки"},
    {"ja_JP.UTF-8", "設定"},          {"pt_BR.UTF-8", "Configurações"}, {"sv_SE.UTF-8", "Inställningar"},
    {"pl_PL.UTF-8", "Ustawienia"},    {"ko_KR.UTF-8", "Settings"},      {"C", "Settings"},
};

class SystemLanguageTest : public testing::TestWithParam<LanguageCase> {};

TEST_P(SystemLanguageTest, PicksTheFileOfTheSystemLanguage) {
  useLocale(GetParam().locale);
  installRecordingFileUtils(kBuiltResources);
  EXPECT_EQ(QZUILocalizer::getLocalizedStringById(32), GetParam().settings);
}

INSTANTIATE_TEST_SUITE_P(Locales, SystemLanguageTest, testing::ValuesIn(kLanguageCases),
                         [](const testing::TestParamInfo<LanguageCase>& info) {
                           // googletest accepts no punctuation such as a dot or hyphen in this
                           // name: en_US.UTF-8 becomes enUS, stopping at the dot. Names must be
                           // unique, so two locales that differ only after the dot would clash.
                           std::string name;
                           for (const char* p = info.param.locale; *p != '\0' && *p != '.'; ++p) {
                             if (isalnum(static_cast<unsigned char>(*p))) name += *p;
                           }
                           return name;
                         });

class EnglishTextsTest : public testing::Test {
 protected:
  void SetUp() override {
    useLocale("en_US.UTF-8");
    installRecordingFileUtils(kBuiltResources);
  }
};

TEST_F(EnglishTextsTest, IdsOutsideTheTableGiveNoWords) {
  // 40 is the first id past the end of the table, since 39 still has a key.
  for (int id : {-1, 40, 1000}) EXPECT_EQ(QZUILocalizer::getLocalizedStringById(id), "NO WORDS!!") << id;
}

TEST_F(EnglishTextsTest, IdsSharingAKeyShareTheText) {
  const int pairs[][2] = {{6, 13}, {22, 37}, {3, 23}, {24, 34}};
  for (const auto& pair : pairs) {
    EXPECT_EQ(QZUILocalizer::getLocalizedStringById(pair[0]), QZUILocalizer::getLocalizedStringById(pair[1]));
  }
  // Ties one pair to a real text, because two ids that both found nothing would also compare
  // equal.
  EXPECT_EQ(QZUILocalizer::getLocalizedStringById(3), "Connect");
}

TEST_F(EnglishTextsTest, EmptyKeyHoldsTheEmptyText) { EXPECT_EQ(QZUILocalizer::getLocalizedStringById(39), ""); }

TEST_F(EnglishTextsTest, EscapedNewlineSplitsTheText) {
  EXPECT_EQ(QZUILocalizer::getLocalizedStringById(12),
            "The board's picture is arriving late.\nCheck the network connection.");
}

TEST_F(EnglishTextsTest, UnknownKeyIsShownAsItIs) {
  EXPECT_EQ(QZUILocalizer::getLocalizedString("STR_NOT_IN_THE_FILE"), "STR_NOT_IN_THE_FILE");
}

TEST_F(EnglishTextsTest, LanguageFolderGoesAfterThePathsAlreadyThere) {
  auto* fileUtils = static_cast<RecordingFileUtils*>(cocos2d::FileUtils::getInstance());
  fileUtils->setSearchPaths({});
  fileUtils->addSearchPath("images");
  QZUILocalizer::reloadLocalizedTable();
  const std::vector<std::string> paths = fileUtils->getSearchPaths();
  ASSERT_FALSE(paths.empty());
  EXPECT_EQ(paths.back(), kBuiltResources + "/en.lproj/");
}

class MissingFileTest : public testing::Test {
 protected:
  void SetUp() override {
    useLocale("en_US.UTF-8");
    fileUtils_ = installRecordingFileUtils(folder_.path());
  }

  void writeLanguageFile(const std::string& content) {
    const std::string dir = folder_.file("en.lproj");
    // With -p a test can call this twice on the same folder. A failed ASSERT here leaves only this
    // helper, not the test that called it.
    ASSERT_EQ(system(("mkdir -p '" + dir + "'").c_str()), 0);
    qztest::writeFile(dir + "/Localizable.strings", content);
  }

  qztest::TempDir folder_;
  RecordingFileUtils* fileUtils_ = nullptr;
};

TEST_F(MissingFileTest, ShowsTheKeyAndAddsTheFolderOnce) {
  // The file is missing on each try, yet the reload in SetUp and the hundred lookups together ask
  // for the search path once.
  for (int i = 0; i < 100; ++i) ASSERT_EQ(QZUILocalizer::getLocalizedStringById(32), "STR_SETTINGS");
  EXPECT_EQ(fileUtils_->added.size(), 1u);
}

TEST_F(MissingFileTest, FileThatAppearsLaterIsFound) {
  EXPECT_EQ(QZUILocalizer::getLocalizedStringById(32), "STR_SETTINGS");
  writeLanguageFile("\"STR_SETTINGS\" = \"Settings\";\n");
  EXPECT_EQ(QZUILocalizer::getLocalizedStringById(32), "Settings");
  EXPECT_EQ(fileUtils_->added.size(), 1u);
}

TEST_F(MissingFileTest, EmptyFileIsTriedAgain) {
  writeLanguageFile("");
  // A file without entries does not count as a loaded table, so the next lookup reads it again.
  EXPECT_EQ(QZUILocalizer::getLocalizedStringById(32), "STR_SETTINGS");
  writeLanguageFile("\"STR_SETTINGS\" = \"Settings\";\n");
  EXPECT_EQ(QZUILocalizer::getLocalizedStringById(32), "Settings");
}

TEST_F(MissingFileTest, FolderIsAddedAgainAfterTheSearchPathsWereReplaced) {
  EXPECT_EQ(QZUILocalizer::getLocalizedStringById(32), "STR_SETTINGS");
  // This drops the language folder without passing through addSearchPath, so the count stays at
  // one. The next lookup has to notice the loss and ask again, which makes two.
  fileUtils_->setSearchPaths({});
  writeLanguageFile("\"STR_SETTINGS\" = \"Settings\";\n");
  EXPECT_EQ(QZUILocalizer::getLocalizedStringById(32), "Settings");
  EXPECT_EQ(fileUtils_->added.size(), 2u);
}

TEST_F(MissingFileTest, TableOnceBuiltIsKept) {
  writeLanguageFile("\"STR_SETTINGS\" = \"Settings\";\n");
  EXPECT_EQ(QZUILocalizer::getLocalizedStringById(32), "Settings");
  writeLanguageFile("\"STR_SETTINGS\" = \"Changed\";\n");
  EXPECT_EQ(QZUILocalizer::getLocalizedStringById(32), "Settings");
  // A key absent from a loaded table is shown as it is and does not cause another read, so
  // "Changed" stays unseen.
  EXPECT_EQ(QZUILocalizer::getLocalizedStringById(33), "STR_APPS_SETTING_LOW_QUALITY");
}

TEST_F(MissingFileTest, EmptyKeyEntryIsTheTextOfId39) {
  writeLanguageFile("\"STR_SETTINGS\" = \"Settings\";\n\"\" = \"Shown under the title\";\n");
  EXPECT_EQ(QZUILocalizer::getLocalizedStringById(39), "Shown under the title");
}

TEST_F(MissingFileTest, TextEndsAtTheFirstNulByte) {
  // The explicit length 55 keeps the second entry in the file: 29 bytes for the first line, one
  // NUL, 25 for the second. Without it the string would end at the NUL and the test would prove
  // nothing.
  writeLanguageFile(std::string("\"STR_SETTINGS\" = \"Settings\";\n\0\"STR_BTN_CM_001\" = \"OK\";\n", 55));
  EXPECT_EQ(QZUILocalizer::getLocalizedStringById(32), "Settings");
  EXPECT_EQ(QZUILocalizer::getLocalizedStringById(13), "STR_BTN_CM_001");
}

}  // namespace
