#pragma once
// What the login screens do alike: the animated logo, the channel splash, the account
// server's common replies, and letting go of the socket client.
#include "LoginSystem/AccountProtocol.h"
#include "LoginSystem/AccountReplyTexts.h"
#include "ReplyHandler.h"
#include <functional>

namespace eng {
class Layer;
class Node;
}  // namespace eng
class MySocketDelegate;

// The logo layout at (640, 510), scaled 0.8, playing "play", added to `screen` at z; its
// named nodes and handlers go to `screen`. A missing file adds nothing.
void addLoginLogo(eng::Node* screen, const char* logoFile, int z);

// The splash picture centred and fitted to the window, under `tag`, unless a child with that
// tag is already there (a second onEnter).
void addFittedSplash(eng::Layer* layer, const char* image, int tag);

// While the splash shows: one of the main city's start-up items read per frame (none past the
// end), so the city's first open finds them loaded; it stops when the layer leaves the stage.
void readCityAheadOverFrames(eng::Layer* layer);

// The client keeps its last delegate: a screen going away must not leave it pointing there.
void releaseSocketDelegate(MySocketDelegate* delegate);

// What every account-server screen expects: the "perr" and "restart" notices in the screen's
// words, object lines as answers, and the "lisf" refusal.
ReplyHandler& expectAccountReplies(ReplyHandler& reply, const AccountReplyTexts& texts);

// The version check's answer: "v" hands its verdict "n" to `onVerdict`; "vnf" code 1 shows
// the screen's busy text.
ReplyHandler& expectVersionReplies(ReplyHandler& reply, const AccountReplyTexts& texts,
                                   std::function<void(int verdict)> onVerdict);

// The channel screens' verdict other than 0: 1 and 2 start the host's update, anything
// else is logged.
void startUpdateOrLog(int verdict);
