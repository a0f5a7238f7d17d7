// The player as the engine drives it: initialisation (decoder capabilities, the media queues
// and the idle player thread), and the start and stop of a cast's playback. Initialisation runs
// once in qzccm_client_init; start and stop run on the event thread, stop also on the thread
// that disconnects. Frames reach the application only from the player thread.
#pragma once

#include "client_common/cm_eventctrl.h"
#include "client_common/qzccm_client.h"

// Stores the decoder capabilities the configuration asks for: 0; -1 (reported as a system
// error).
int cm_player_initialize(const CM_PlayerVideoRenderingParam* rendering);
// Creates the media queues and the idle player thread: 0; -1 (reported as a system error).
int cm_player_createThread(void);
// Plays the cast (its streams and play delay from the runtime store): 0; -2 missing CastID;
// -1 (reported as a system error).
int cm_player_start(const char* castId);
// Stops playing and empties the media queues (the next video starts at an I-frame): 0; -10
// when the loop did not stop in time (it empties them itself when it ends).
int cm_player_stop(void);

// Fills the player's rows of the event-control table.
void cm_player_fillHandlers(CM_EventHandlers* handlers);
