#include "client_common/cm_sslclient.h"

#include <gtest/gtest.h>

#include "client/QZCCUClientConfig.h"
#include "client_common/cm_tcpcon.h"
#include "tests/support/TestSupport.h"

// The TLS choice is process-wide and read once: this test has its process to itself.
TEST(cm_sslclientTest, WithSslNotDisabledNoConnectorCanBeMade) {
  qztest::TempDir data;
  qztest::useDataFolder(data.path());
  qz_client::QZCCUClientConfig::getInstance()->setValue("QZ_DISABLE_SSL", "OFF");
  EXPECT_EQ(cm_tcpcon_initialize(), -8);
  EXPECT_EQ(cm_tcpcon_create("127.0.0.1", 50010), nullptr);
  EXPECT_EQ(cm_sslclient_create("127.0.0.1", 50010), nullptr);
}

TEST(cm_sslclientTest, InitialisationEndsWithoutAContextEveryTime) {
  qztest::TempDir data;
  qztest::useDataFolder(data.path());
  EXPECT_EQ(cm_sslclient_initialize(), -8);
  EXPECT_EQ(cm_sslclient_initialize(), -8);
}
