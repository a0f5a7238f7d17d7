/*
 * Checks how configuration texts are read as decimal numbers and as switches, both by key name and
 * by key index. The tests write texts into the shared QZCCUClientConfig instance and read them
 * back through cm_config, so a value set by one row stays until a later one replaces it.
 */
#include "client_common/cm_config.h"

#include <gtest/gtest.h>

#include <string>

#include "client/QZCCUClientConfig.h"
#include "client/QZConfigKey.h"
#include "client_common/cm_result.h"

namespace {

void setByName(const char* name, const char* text) {
  qz_client::QZCCUClientConfig::getInstance()->setValue(name, text);
}

}  // namespace

TEST(cm_configTest, DecimalValuesByName) {
  // Forty nines are far beyond the range of an int, so this row covers overflow.
  const std::string tooLong(40, '9');
  struct Case {
    const char* key;
    const char* text;  // null: keep the table's default
    int result;
    int value;
  };
  const Case cases[] = {
      {"QZ_NETWORK_ERR_JUDGEMENT_TIME", nullptr, CM_RESULT_OK, 10000},
      {"QZ_PLAY_TIME_DIFF", "5000", CM_RESULT_OK, 5000},
      {"QZ_PLAY_TIME_DIFF", "-12", CM_RESULT_OK, -12},
      {"QZ_PLAY_TIME_DIFF", "", CM_RESULT_FAILURE, 0},
      {"QZ_PLAY_TIME_DIFF", "abc", CM_RESULT_FAILURE, 0},
      {"QZ_PLAY_TIME_DIFF", tooLong.c_str(), CM_RESULT_FAILURE, 0},
      {"QZ_SERVER_LESS", nullptr, CM_RESULT_FAILURE, 0},
  };
  for (const Case& c : cases) {
    if (c.text != nullptr) setByName(c.key, c.text);
    // The starting 77 shows that a failed read writes 0 and does not leave the caller's value in
    // place.
    int value = 77;
    EXPECT_EQ(cm_config_getIntValueByName(c.key, &value), c.result) << c.key << " " << (c.text ? c.text : "");
    EXPECT_EQ(value, c.value) << c.key << " " << (c.text ? c.text : "");
  }
  EXPECT_EQ(cm_config_getIntValueByName(nullptr, nullptr), CM_RESULT_INVALID_ARGUMENT);
}

TEST(cm_configTest, DecimalValueByIndex) {
  int value = 77;
  // The port has no readable number until one is set, so the same call fails first and succeeds
  // after setValue.
  EXPECT_EQ(cm_config_getIntValue(QZ_CONFIG_KEY_PROXY_PORT, &value), CM_RESULT_FAILURE);
  EXPECT_EQ(value, 0);
  qz_client::QZCCUClientConfig::getInstance()->setValue(QZ_CONFIG_KEY_PROXY_PORT, "8080");
  EXPECT_EQ(cm_config_getIntValue(QZ_CONFIG_KEY_PROXY_PORT, &value), CM_RESULT_OK);
  EXPECT_EQ(value, 8080);
  EXPECT_EQ(cm_config_getIntValue(QZ_CONFIG_KEY_SERVICE_ID, &value), CM_RESULT_FAILURE);
}

TEST(cm_configTest, SwitchesAcceptExactlyOn) {
  struct Case {
    const char* text;
    bool on;
  };
  // "ON " and "ONON" would pass a prefix comparison and "on" one that ignores case; the match must
  // be exact.
  const Case cases[] = {{"ON", true}, {"on", false}, {"ON ", false}, {"", false}, {"ONON", false}, {"OFF", false}};
  auto* config = qz_client::QZCCUClientConfig::getInstance();
  for (const Case& c : cases) {
    setByName("QZ_SSL_CIPHER_NONE", c.text);
    EXPECT_EQ(cm_config_isSwitchOnByName("QZ_SSL_CIPHER_NONE"), c.on) << "'" << c.text << "'";
    config->setValue(QZ_CONFIG_KEY_PROXY_USE, c.text);
    EXPECT_EQ(cm_config_isSwitchOn(QZ_CONFIG_KEY_PROXY_USE), c.on) << "'" << c.text << "'";
  }
  // This test sets neither of these two keys, so their defaults decide.
  EXPECT_TRUE(cm_config_isSwitchOnByName("QZ_DISABLE_SSL"));
  EXPECT_FALSE(cm_config_isSwitchOnByName("QZ_SERVER_LESS"));
  EXPECT_FALSE(cm_config_isSwitchOnByName(nullptr));
  EXPECT_FALSE(cm_config_isSwitchOn(QZ_CONFIG_KEY_SERVICE_ID));
}
