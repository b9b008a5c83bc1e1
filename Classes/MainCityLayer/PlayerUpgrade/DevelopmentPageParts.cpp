/*
 * Draws the pieces the development pages have in common and wires up their server exchange. A page
 * registers its handlers through the expect functions, passes a request through send, and hands
 * the lines that come back to finished, which calls restore on a notice before the handlers run.
 * The only shared state written here is the tutorial step, in the global beginnerGuideFlag. The
 * handlers keep bare page pointers, so they must not run once the page is gone.
 */
#include "MainCityLayer/PlayerUpgrade/DevelopmentPageParts.h"
#include "MainCityLayer/PlayerUpgrade/DevelopmentTexts.h"
#include "Animation.h"
#include "MyMessageBox/MyMessageBox.h"
#include "PageKit.h"
#include "PlayerState.h"

using namespace eng;

namespace devparts {

// The row order is not the growth order: growthField is the index into the array growthFor
// returns. The "tt" row is fourth here but takes value 7, which is fields[8] of the growth entry
// because field 0 holds the position.
const Rating kRatings[8] = {
    {"dfc", "p_defencapability", "defen", 0}, {"ph", "p_peihe", "peihe", 2},     {"wd", "p_wending", "wending", 4},
    {"tt", "p_tantiao", "tantiao", 7},        {"psd", "p_sudu", "sudu", 6},      {"ptl", "p_toulan", "toulan", 1},
    {"pqd", "p_qiangduan", "qiangduan", 3},   {"pcq", "p_chuanqiu", "chuanqiu", 5},
};

const std::initializer_list<std::string> kSheets = {
    "MainCityLayer/upgradeprestige/upGradeLight.plist",  "MainCityLayer/upgradeprestige/upGradeLight1.plist",
    "MainCityLayer/upgradeprestige/upGradeLight2.plist", "MainCityLayer/upgradeprestige/upGradeLight3.plist",
    "MainCityLayer/upgradeprestige/upGradeLight4.plist", "MainCityLayer/upgradeprestige/upgradeprestige.plist"};

// The old label goes first, so repeated calls never stack two numbers under one tag. The image
// cells have a fixed size and start at '0', so text can only use characters the image holds from
// '0' on. page must not be null; a null at leaves the label at its default position.
LabelAtlas* showDigits(Node* page, int tag, const std::string& text, Node* at) {
    page->removeChildByTag(tag, true);
    const bool big = tag == kPowerTag;
    LabelAtlas* digits = LabelAtlas::create(text,
                                            big ? "MainCityLayer/upgradeprestige/zdl_number0.png"
                                                : "MainCityLayer/upgradeprestige/zdl_number1.png",
                                            big ? 22 : 18, big ? 36 : 23, '0');
    digits->setAnchorPoint(Point(0, 0.5f));
    if (at) digits->setPosition(at->getPosition());
    page->addChild(digits, 0, tag);
    return digits;
}

void pulse(Node* n, float seconds) {
    if (n) n->runAction(RepeatForever::create(FadeInOut::create(seconds)));
}

void breathe(Node* n, float seconds) {
    if (n) n->runAction(RepeatForever::create(Sequence::create(FadeIn::create(seconds), FadeOut::create(seconds))));
}

Sprite* addLight(Node* page, const char* frame, int tag, const Point& at) {
    Sprite* light = Sprite::createWithSpriteFrameName(frame);
    light->setPosition(at);
    light->setVisible(false);
    page->addChild(light, 1, tag);
    return light;
}

Animate* frameRun(const char* pattern, int last, float delay, unsigned int loops) {
    return Animate::create(Animation::createWithFrameNameFormat(pattern, 0, last, delay, loops));
}

bool inside(Node* n, const Point& world) {
    if (!n) return false;
    const Size s = n->getContentSize();
    return Rect(0, 0, s.width, s.height).containsPoint(n->convertToNodeSpace(world));
}

// The box is filled before it joins the page. Without a delegate its flag is left untouched, and
// when no box can be had the call does nothing.
void showBox(Node* page, int kind, const std::string& text, int z, MyMessageBoxDelegate* delegate) {
    MyMessageBox* box = MyMessageBox::ShowMyMessageBox();
    if (!box) return;
    box->initWithMessageStringAndKindOfFlag(kind, text);
    if (delegate) {
        box->m_pDelegate = delegate;
        box->changeDelegateFlag(1);
    }
    page->addChild(box, z);
}

std::string leaf(Dictionary* d, const char* key) { return kit::leaf(d, key); }
int number(Dictionary* d, const char* key) { return kit::number(kit::leaf(d, key)); }
void shown(Node* n, bool on) { kit::setShown(n, on); }
void enabled(MenuItem* m, bool on) { kit::setEnabled(m, on); }
void text(LabelTTF* l, const std::string& s) { kit::setLabel(l, s); }

std::string ratingLabelName(int i, bool gain) { return std::string(kRatings[i].label) + (gain ? "2" : "1"); }

void expectTutorialStep(ReplyHandler& reply, Node* page, int z) {
    reply
        .expectDictionary("nwm",
                          [](Dictionary* p, Dictionary*) {
                              if (auto step = intLeaf(p->objectForKey("nh"))) beginnerGuideFlag = *step;
                          })
        .onFailure("nwmf", [page, z](int m, Dictionary*) {
            if (m == 2) showBox(page, 1, development::texts::kTutorialBusy, z);
        });
}

// The fields of replies are copied out because the lambdas run when the reply comes, when the
// caller's struct may be gone. Of failures only the pointer is kept, so the map must live as long
// as the handler. restore runs even for a number that has no text. The last use moves restore, so
// it has to stay behind the lambda that copies it.
void expectSendAndChoice(ReplyHandler& reply, Node* page, const SendAndChoice& replies, ReplyHandler::AnyHandler onChoice,
                         std::function<void()> choiceEnded, std::function<void()> restore) {
    const std::map<int, std::string>* failures = replies.failures;
    const int failureBoxZ = replies.failureBoxZ, choiceBoxZ = replies.choiceBoxZ;
    reply
        .onFailure(replies.sendFailure,
                   [page, failures, failureBoxZ, restore](int m, Dictionary*) {
                       auto t = failures->find(m);
                       if (t != failures->end()) showBox(page, 1, t->second, failureBoxZ);
                       restore();
                   })
        .expect(replies.choice, std::move(onChoice))
        .onFailure(std::string(replies.choice) + "f",
                   [page, choiceBoxZ, choiceEnded](int m, Dictionary*) {
                       choiceEnded();
                       if (m == 4) showBox(page, 1, development::texts::kSystemError, choiceBoxZ);
                   })
        .noReplyText(development::texts::kBusy)
        .onNoReply(std::move(restore));
}

// Entries that are no strings and empty strings are skipped; one line not starting with '[' is
// enough, whatever the others hold.
bool holdsNotice(Array* lines) {
    if (!lines) return false;
    for (Ref* r : *lines) {
        auto* s = dynamic_cast<String*>(r);
        if (s && !s->getString().empty() && s->getString()[0] != '[') return true;
    }
    return false;
}

void send(MySocketDelegate* page, ReplyHandler& reply, const GameRequest& request) {
    request.send(page);
    reply.sent();
}

// restore comes before the handlers, so it must not rely on anything they set from the same lines.
void finished(ReplyHandler& reply, Array* lines, const std::function<void()>& restore) {
    if (holdsNotice(lines)) restore();
    reply.callSocketFinished(lines);
}

}  // namespace devparts
