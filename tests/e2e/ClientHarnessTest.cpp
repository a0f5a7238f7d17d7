// The end-to-end fixture itself, with the runner's small test window in place of the client: what
// the program finds in its namespace and home, the probes through the window's mapping, the
// clean exit check and what a failed run keeps.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

#include "platform/os/OsOnline.h"
#include "tests/e2e/ClientFixture.h"
#include "tests/support/TestSupport.h"

namespace qze2e {
namespace {

const Rgb kRed = {255, 0, 0};
const Rgb kGreen = {0, 255, 0};

// Each test gets its own copy and changes only what it needs before launch. The screen is larger
// than the 320 x 240 window, which leaves bare screen around it to probe.
ClientSetup testWindow() {
  ClientSetup setup;
  setup.program = std::string(QZ_BINARY_DIR) + "/tests/runner/runner-test-window";
  setup.windowTitle = "RunnerTestWindow";
  setup.screenWidth = 1280;
  setup.screenHeight = 1024;
  setup.windowWidth = 320;  // the test window's own size
  setup.windowHeight = 240;
  return setup;
}

// Makes a blocking TCP connection from the test process and closes it without sending anything.
// True means only that something listens there, as the kernel completes the handshake before the
// listener accepts.
bool accepts(const char* address, uint16_t port) {
  const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  // The port goes in network byte order: 50010 is 0xC35A, and unswapped on a little-endian machine
  // it would be read as 23235.
  to.sin_port = htons(port);
  inet_pton(AF_INET, address, &to.sin_addr);
  const bool connected = connect(socket, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
  close(socket);
  return connected;
}

class ClientHarnessTest : public ClientFixture {};

TEST_F(ClientHarnessTest, TheProgramFindsTheBoardAtItsFixedPortsItsSeededHomeAndTheNetworkOnline) {
  ClientSetup setup = testWindow();
  setup.storedAddress = kBoardAddress;
  setup.history = {"10.1.2.3", kBoardAddress};
  ASSERT_NO_FATAL_FAILURE(launch(setup));
  EXPECT_TRUE(accepts(kBoardAddress, kClientPort));
  // Two loopback addresses can each hold the same port, so the engine needs a probe of its own.
  EXPECT_TRUE(accepts(kEngineAddress, kClientPort));
  EXPECT_TRUE(accepts(kBoardAddress, kFileApiPort));
  EXPECT_TRUE(qzos::isOnline());
  // The program lives in the same namespace.
  EXPECT_TRUE(qztest::runCommand({"bash", "-c", "exec 3<>/dev/tcp/127.0.0.2/50010"}, qztest::environmentWith({})));

  // The stored values are edges, not sizes: 320 and 240 equal the window's size only because the
  // rectangle starts at 0, 0.
  EXPECT_EQ(iniValue("QZ_WINDOW_RECT_RIGHT"), "320");
  EXPECT_EQ(iniValue("QZ_WINDOW_RECT_BOTTOM"), "240");
  EXPECT_EQ(iniValue("QZ_SERVER_ADDRESS"), kBoardAddress);
  EXPECT_EQ(iniValue("QZ_IP_HISTORY_1"), "10.1.2.3");
  EXPECT_EQ(iniValue("QZ_IP_HISTORY_2"), kBoardAddress);
  EXPECT_TRUE(std::filesystem::is_directory(client().home() + "/Pictures"));
  ASSERT_TRUE(qztest::waitUntil([this] { return qztest::fileExists(client().home() + "/report.txt"); }));
  const std::string report = qztest::readFile(client().home() + "/report.txt");
  // The newline closes the match, else a longer path that merely begins with the config home would
  // pass.
  EXPECT_NE(report.find("XDG_CONFIG_HOME=" + client().configHome() + "\n"), std::string::npos) << report;
  EXPECT_NE(report.find("GSETTINGS_BACKEND=memory"), std::string::npos) << report;
  EXPECT_EQ(iniPath(), client().configHome() + "/Mardo/KRTClient/conf/QZConfig.ini");
}

TEST_F(ClientHarnessTest, ProbesAndClicksLandWhereTheMappingOfTheWindowsSizePutsThem) {
  ASSERT_NO_FATAL_FAILURE(launch(testWindow()));
  const WindowGeometry shape = geometry();
  EXPECT_EQ(shape.width, 320);  // 4:3: the whole canvas
  EXPECT_EQ(shape.height, 240);
  const ShowAllMapping canvas = connectCanvas();
  EXPECT_EQ(canvas.sideBar(), 0);
  // At 320 / 2048 = 0.15625 this lands at about (318.75, 239.06), so a slightly too large scale or
  // offset would probe outside the window.
  const WindowPoint corner = canvas.toWindow(2040, 1530);
  std::optional<qztest::Screenshot> before = screenshot("before");
  ASSERT_TRUE(before);
  EXPECT_TRUE(near(colourAt(*before, corner), kRed)) << describe(colourAt(*before, corner));
  // The window's pixels run from 0 to 319 and 0 to 239, so (320, 240) is the first point
  // diagonally past it.
  EXPECT_TRUE(near(colourAt(*before, {shape.width, shape.height}), {0, 0, 0}));  // the bare screen outside

  // The centre (1024, 768) maps to (160, 120). The click's effect is then read at the far corner,
  // by waiting, as the repaint comes later.
  ASSERT_TRUE(click(canvas.centreOf({0, 0, 2048, 1536})));
  EXPECT_TRUE(waitForColour("after", corner, [](const Rgb& colour) { return near(colour, kGreen); }));
}

TEST_F(ClientHarnessTest, AProgramEndedByEscapePassesTheCleanExitCheck) {
  ASSERT_NO_FATAL_FAILURE(launch(testWindow()));
  // The program ends between the key's press and release, which xdotool then reports as failed.
  key({"Escape"});
  expectCleanExit();
}

TEST_F(ClientHarnessTest, AFailedRunKeepsItsScreenshotsHomeProgramOutputAndSimulatorRecord) {
  qztest::TempDir kept;
  ClientSetup setup = testWindow();
  setup.keepFolder = kept.path() + "/run";
  ASSERT_NO_FATAL_FAILURE(launch(setup));
  ASSERT_TRUE(accepts(kBoardAddress, kClientPort));
  ASSERT_TRUE(screenshot("shown"));
  // Taken while the program still runs, because finishRun ends it.
  const pid_t program = client().programPid();
  finishRun(true);
  // Signal 0 delivers nothing and only asks whether the process exists. An ended but unreaped
  // child would still answer 0, so this also needs the program to have been waited for.
  EXPECT_NE(kill(program, 0), 0);
  for (const char* file : {"screenshots/shown.png", "program.log", "xvfb.log", "simulator.txt",
                           "home/.config/Mardo/KRTClient/conf/QZConfig.ini", "home/report.txt"}) {
    EXPECT_TRUE(qztest::fileExists(setup.keepFolder + "/" + file)) << file;
  }
  const std::string record = qztest::readFile(setup.keepFolder + "/simulator.txt");
  EXPECT_NE(record.find(" started server 127.0.0.1:50010 engine 127.0.0.2:50010"), std::string::npos) << record;
}

class ClientHarnessOfflineTest : public ClientFixture {
 protected:
  // Set in the constructor, which GoogleTest runs before SetUp and the test body, so the choice
  // stands before anything is launched.
  ClientHarnessOfflineTest() { network = qztest::NamespaceNetwork::kLoopbackOnly; }
};

TEST_F(ClientHarnessOfflineTest, WithLoopbackOnlyTheNetworkIsOfflineAndTheBoardStillThere) {
  ASSERT_NO_FATAL_FAILURE(launch(testWindow()));
  // Loopback alone does not count as online, even though the board answers on it.
  EXPECT_FALSE(qzos::isOnline());
  EXPECT_TRUE(accepts(kBoardAddress, kClientPort));
}

}  // namespace
}  // namespace qze2e
