#pragma once
// Entering the game: the "zh" request to the current game server, the one mapping of the
// club profile into the player state (the enter-game reply, and the club-creation reply that
// carries the same profile), and the reply steps the login screens share.
//
//   m_reply.send(enterGameRequest());
//   expectEnterGame(m_reply, &m_ui, texts::kBusy);   // "zh" → main city, "zhf" 1 → team creation
#include "Containers.h"
#include "RequestEnvelope.h"
#include <string>
#include <vector>

namespace eng {
class Scene;
}
class ReplyHandler;
class ReplyUi;

// {"k":"ml","c":"zh","ai":global_LoginName,"sk":global_serverKey,"ty":1,"oid":"","mac":"",
// "sin","ln"}, without "uk"; to the stored game-server address.
GameRequest enterGameRequest();

// The profile's keys in the order they are read.
const std::vector<std::string>& enterGameProfileKeys();
// Writes each of the profile's 39 fields of the player state once, and nothing else. A key
// the profile lacks is taken as an empty leaf (empty text, 0, false). Numbers are read by
// eng::intLeaf: one that is no number leaves its field as it was; a flag is raised by 1 only.
void applyEnterGameProfile(eng::Dictionary* profile);

// How the login screens replace one another: the 0.5 s tile fade towards the top right.
constexpr float kLoginTransitionSeconds = 0.5f;
void replaceSceneWithTileFade(eng::Scene* next);

// The reply steps of "zh": the profile mapped, then the main city; "zhf" 1 opens team
// creation, 2 shows busyText (empty: nothing), any other code shows nothing. The handler has
// already ended the exchange (flag, busy indicator, resolver) when these run.
void expectEnterGame(ReplyHandler& handler, ReplyUi* ui, const std::string& busyText);
// Only the "zhf" part of that, for a screen that refuses a "zh" it did not send.
void expectEnterGameRefusal(ReplyHandler& handler, ReplyUi* ui, const std::string& busyText);
