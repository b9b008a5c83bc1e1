/*
 * Holds the steps that login screens share, as free functions that keep no state of their own
 * between calls. Some add to what a screen shows: the logo, the splash and the city items read
 * meanwhile. The others register the account server's common replies on the screen's handler, act
 * on a version verdict and detach the screen from the socket client.
 */
#include "LoginSystem/LoginScreenParts.h"
#include "Director.h"
#include "Layer.h"
#include "Log.h"
#include "MainCityLayer/MainCityFlow.h"
#include "MySocket.h"
#include "SceneFit.h"
#include "ScreenLayer.h"
#include "Sprite.h"
#include <memory>

using namespace eng;

void addLoginLogo(Node* screen, const char* logoFile, int z) {
    OwnedLayout logo = readOwnedLayout(logoFile, screen);
    if (!logo.root) return;
    logo.root->setPosition(Point(640, 510));
    logo.root->setScale(0.8f);
    screen->addChild(logo.root, z);
    logo.play("play");
}

namespace {
const char* const kReadAheadKey = "readCityAhead";
}

void readCityAheadOverFrames(Layer* layer) {
    // The scheduled function runs once per frame and has to remember its place, so the index lives
    // on the heap, shared by the callback's copies and freed with the last of them.
    auto next = std::make_shared<size_t>(0);
    layer->schedule(
        kReadAheadKey,
        [layer, next](float) {
            // Tested before reading: with 3 items, the first three calls read items 0, 1 and 2,
            // and the fourth only unschedules.
            if (*next >= maincity::startUpItems()) {
                layer->unschedule(kReadAheadKey);
                return;
            }
            maincity::readStartUpItem((*next)++);
        },
        0);
}

void addFittedSplash(Layer* layer, const char* image, int tag) {
    if (layer->getChildByTag(tag)) return;
    Sprite* splash = Sprite::create(image);
    if (!splash) return;
    Size win = Director::shared()->getWinSize();
    splash->setPosition(Point(win.width / 2, win.height / 2));
    splash->setScale(windowFitScale());
    layer->addChild(splash, 0, tag);
}

void releaseSocketDelegate(MySocketDelegate* delegate) {
    MySocket* client = MySocket::sharedDirector();
    // A delegate set by another screen in the meantime is left alone.
    if (client->m_pDelegate == delegate) client->m_pDelegate = nullptr;
}

ReplyHandler& expectAccountReplies(ReplyHandler& reply, const AccountReplyTexts& texts) {
    return reply.objectLinesAnswer(true)
        .notices({{"perr", texts.perr}, {"restart", texts.restart}})
        .failureTexts("lisf", {}, texts.loginRefused);
}

ReplyHandler& expectVersionReplies(ReplyHandler& reply, const AccountReplyTexts& texts,
                                   std::function<void(int verdict)> onVerdict) {
    // The verdict function is moved into the stored callback and runs later, so whatever it
    // captures must still exist when the reply is resolved.
    return reply
        .expect("v", [onVerdict = std::move(onVerdict)](Ref*, Dictionary* line) {
            // A verdict that is no number is one more verdict the client does not know.
            std::optional<int> verdict = eng::intLeaf(line->objectForKey("n"));
            if (verdict) onVerdict(*verdict);
            else eng::log("version check: the verdict is no number, nothing to do");
        })
        .failureTexts("vnf", {{1, texts.versionBusy}});
}

void startUpdateOrLog(int verdict) {
    if (!startHostUpdateForVerdict(verdict)) eng::log("version check: verdict %d, nothing to do", verdict);
}
