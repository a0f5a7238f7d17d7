/*
 * Runs the command's function, or does nothing when none is set.
 */
#include "platform/cocos/CCCustomCommand.h"

namespace cocos2d {

void CustomCommand::execute() {
  if (func) func();
}

}  // namespace cocos2d
