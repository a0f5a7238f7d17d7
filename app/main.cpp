// KRTClient's entry. It takes no arguments or options: the delegate's start-up does the work,
// and the process ends through the exit path with the main loop's result.
#include "Classes/AppDelegate.h"
#include "app/QZAppExit.h"

int main() {
  AppDelegate app;
  qzapp::endProcess(app.run());
}
