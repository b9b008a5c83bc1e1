#pragma once
// What the level-up and promotion pages draw alike: the eight rating rows, the power digits,
// the pulses, the light sprites and their frame runs, the guide panel and the slot hit test.
#include "Actions.h"
#include "Label.h"
#include "MenuItem.h"
#include "MyMessageBox/MyMessageBox.h"
#include "ReplyHandler.h"
#include "RequestEnvelope.h"
#include "ScreenLayer.h"
#include "Sprite.h"
#include <functional>
#include <map>
#include <string>

namespace devparts {

// One rating: its key in a roster record, its base column, the stem of its two labels
// ("defen" -> "defen1", "defen2") and its field in the growth values.
struct Rating {
    const char* key;
    const char* column;
    const char* label;
    int growthField;
};
extern const Rating kRatings[8];

// The sheets both pages load with their layout and drop when they leave.
extern const std::initializer_list<std::string> kSheets;

constexpr int kPowerTag = 39;
constexpr int kPowerGainTag = 40;

// Replaces the digit label `tag` of page by one showing text at the position of `at`: the big
// power digits (tag 39) or the small gain digits (tag 40).
eng::LabelAtlas* showDigits(eng::Node* page, int tag, const std::string& text, eng::Node* at);
// Fades out and in over `seconds`, without end.
void pulse(eng::Node* n, float seconds);
// Fades in over `seconds` and out again, without end.
void breathe(eng::Node* n, float seconds);
// A hidden light sprite of the frame at `at`, added to page at z 1.
eng::Sprite* addLight(eng::Node* page, const char* frame, int tag, const eng::Point& at);
// The frames pattern % 0 .. last, each `delay` seconds.
eng::Animate* frameRun(const char* pattern, int last, float delay, unsigned int loops = 1);
// The touch, in n's space measured from its corner, inside n's size.
bool inside(eng::Node* n, const eng::Point& world);
// A kind-1 (or 2) message box added to page at z; delegate set (with its flag) when given.
void showBox(eng::Node* page, int kind, const std::string& text, int z, MyMessageBoxDelegate* delegate = nullptr);

// The page kit's steps under the names both pages use; a null node is left alone.
std::string leaf(eng::Dictionary* d, const char* key);
int number(eng::Dictionary* d, const char* key);
void shown(eng::Node* n, bool on);
void enabled(eng::MenuItem* m, bool on);
void text(eng::LabelTTF* l, const std::string& s);
// The layout name of rating i's label: its current value ("defen1") or its gain ("defen2").
std::string ratingLabelName(int i, bool gain);
// The tutorial step the server reports ("nwm" sets it; "nwmf" 2 says the server is busy, in a
// box at z).
void expectTutorialStep(ReplyHandler& reply, eng::Node* page, int z);

// What the two development pages answer alike after their own send's reply: the send's
// failure `sendFailure` (the box of its number's text in `failures` at `failureBoxZ`, then
// `restore`), the server's choice of materials `choice` (`onChoice`; a failure calls
// `choiceEnded`, number 4 with the system-error box at `choiceBoxZ`), and with no reply the busy
// text, then `restore`.
struct SendAndChoice {
    const char* sendFailure;
    const std::map<int, std::string>* failures;
    int failureBoxZ;
    const char* choice;
    int choiceBoxZ;
};
void expectSendAndChoice(ReplyHandler& reply, eng::Node* page, const SendAndChoice& replies,
                         ReplyHandler::AnyHandler onChoice, std::function<void()> choiceEnded,
                         std::function<void()> restore);

// A reply batch holding a notice line ("perr", "restart", "tonly": not an array).
bool holdsNotice(eng::Array* lines);

// The exchange both pages run. The page is the socket's delegate, so that it sees a notice
// before the handler does: a notice gives the page back (`restore`) as a failure does.
void send(MySocketDelegate* page, ReplyHandler& reply, const GameRequest& request);
void finished(ReplyHandler& reply, eng::Array* lines, const std::function<void()>& restore);

}  // namespace devparts
