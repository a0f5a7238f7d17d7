// Test helper: brings the control unit to casting over the engine stand-in, as the engine
// reports a started cast (server connected, then cast started). Creates the client
// configuration first when there is none, so call it on the main thread.
#pragma once

namespace qzstandin {

// True once the control unit is casting (at once when it is already); false when it did not
// get there within the bound.
bool bringToCasting();

}  // namespace qzstandin
