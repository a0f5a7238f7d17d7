// The server communicator: one session request to the QZ server at a time, sent on the caller's
// (event) thread, its answer read and handled on the communicator's own HTTP thread, which hands
// the result to the network manager. create, connect and delete run on the event thread or in
// qzccm_client_disconnect; a communicator belongs to the session whose event thread made it, and
// a thread of an ended session neither installs one nor reaches the next session's. Delete ends
// and joins the HTTP thread before freeing.
#pragma once

#include "client_common/cm_eventctrl.h"
#include "client_common/cm_netmgr.h"

// Deletes a leftover communicator, connects to QZ_SERVER_ADDRESS at QZ_SERVER_PORT (443 when
// unset) and starts the HTTP thread: 0; the connector's error; -1; -2 for a null callback.
int cm_servercom_create(CM_ServerResultFunc onResult);
// Builds and sends the session request; the HTTP thread then reads the answer: 0; -1 without a
// communicator; the send's error (-1003 also when only part of the request went out).
int cm_servercom_connect(void);
// Stops and joins the HTTP thread (no result is handed on after it returns) and frees everything: 0.
int cm_servercom_delete(void);

// The network manager's entries for the server session.
void cm_servercom_fillPeers(CM_NetMgrPeers* peers);
// The event-control rows the server session owns.
void cm_servercom_fillHandlers(CM_EventHandlers* handlers);
