#pragma once
// The base of every screen and dialog: a layer read from its layout file, with named nodes
// and button handlers bound by name, that claims every touch while it is on top and closes
// by removing itself.
//
// How a screen uses it (the header):
//
//   class CMyPage : public ScreenLayer {
//   public:
//       static CMyPage* create();                  // eng::createNode<CMyPage>()
//       static CMyPage* ShowMyPage();              // showScreen<CMyPage, CMyPageLoader>("CMyPage", "MyPage.ccbi")
//       CMyPage();
//       void closeAction(eng::Ref* sender);       // closeScreen()
//   protected:
//       void onLayoutLoaded() override;           // touch (and the back key) are on already
//   private:
//       eng::LabelTTF* m_pTitle = nullptr;        // retained while bound, released by the base
//   };
//   ENG_LAYOUT_LOADER(CMyPageLoader, CMyPage, eng::LayerLoader);
//
// and its constructor fills the tables:
//
//   CMyPage::CMyPage() : ScreenLayer(ScreenKind::Page) {
//       addMember("titleLabel", m_pTitle);
//       addMenuSelector("closeAction", ENG_MENU(CMyPage::closeAction));
//       setLayerDepthFlag(&global_bIsSecondLayerOpen);  // where it has one
//       setOwnSpriteSheets({"MyPage/myPage.plist"});    // released when it leaves the stage
//   }
//
// The layout's root names the class ("class": "CMyPage", "kind": "Layer"); the opener calls
// ShowMyPage(), configures the page and adds it as its child.
#include "LayoutReader.h"
#include "Layer.h"
#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

// Dialogs (message boxes, prompts) ignore the back key and tell nobody when they leave;
// pages close on the back key and, unless opened from another page, post
// "ReStartTheTimeUpdate" when they leave so the main city's timer runs again.
enum class ScreenKind { Dialog, Page };

class ScreenLayer : public eng::Layer,
                    public eng::LayoutSelectorResolver,
                    public eng::LayoutMemberAssigner,
                    public eng::LayoutNodeLoadedListener {
public:
    static constexpr int kTouchPriority = -128;
    static constexpr const char* kTimerRestartNotification = "ReStartTheTimeUpdate";
    static constexpr const char* kClickSound = "kacha.ogg";

    ~ScreenLayer() override;

    // Leaving the stage: the timer-restart notice (pages opened from the main city), the
    // screen's own sheets released, its touch handler removed, then the layer's own step.
    void onExit() override;
    // Every touch is claimed; moves and ends do nothing unless a screen says otherwise.
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    // One targeted handler at -128 that swallows.
    void registerWithTouchDispatcher() override;

    eng::SEL_MenuHandler onResolveMenuSelector(eng::Ref* target, const char* name) override;
    eng::SEL_ControlHandler onResolveControlSelector(eng::Ref* target, const char* name) override;
    bool onAssignMember(eng::Ref* target, const char* memberName, eng::Node* node) override;
    // Turns touch on (and the back key for pages), then runs onLayoutLoaded.
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    // Ignored before tutorial step 7 and whenever backKeyAllowed says no; otherwise closes.
    void keyBackClicked() override;
    void keyMenuClicked() override;

    // The close button's step: the click sound (music on only), the layer-depth flag
    // cleared, every child removed and cleaned up, the screen removed from its parent.
    virtual void closeScreen();
    // Removes and cleans up every child, then removes the screen from its parent. Safe from
    // inside the screen's own handlers: the screen stays valid until the caller returns.
    void removeScreen();

    // Opened from another page: posts no timer-restart notice when it leaves.
    void setIsNotEnterFromMainCity() { m_postsTimerRestart = false; }
    bool postsTimerRestart() const { return m_postsTimerRestart; }
    bool handlesBackKey() const { return m_handlesBackKey; }

    // Plays the click when music is on.
    static void playClickSound();

protected:
    explicit ScreenLayer(ScreenKind kind);

    // Runs once the layout is read, after touch (and the back key) were turned on.
    virtual void onLayoutLoaded() {}
    // Further conditions of a screen's back key (a battle running, a guide panel up).
    virtual bool backKeyAllowed() { return true; }
    // A page open over this screen that takes the back key itself (every screen hears it).
    bool hasBackKeyPageOver() const;

    // The members table: a node named `name` whose owner is this screen is stored in `slot`
    // as a T (a node of another kind logs an assertion line and leaves null). The screen
    // holds a reference to each bound node until it is destroyed or the name is bound again.
    template <class T>
    void addMember(const char* name, T*& slot) {
        static_assert(std::is_base_of<eng::Node, T>::value, "members are layout nodes");
        T** where = &slot;
        m_members.push_back(Member{name, [this, where](const char* memberName, eng::Node* node) -> eng::Ref* {
                                       T* typed = dynamic_cast<T*>(node);
                                       if (node && !typed)
                                           eng::layout_detail::logWrongKind(this, memberName, node, typeid(T));
                                       *where = typed;
                                       return typed;
                                   },
                                   nullptr});
    }
    void addMenuSelector(const char* name, eng::SEL_MenuHandler handler);
    void addControlSelector(const char* name, eng::SEL_ControlHandler handler);

    // The flag closeScreen and leaveScreen clear (one of the layer-depth flags).
    void setLayerDepthFlag(bool* flag) { m_layerDepthFlag = flag; }
    // A flag that tells the pages opened over this one that it is up: raised now, lowered when
    // this screen is destroyed.
    void holdFlagWhileAlive(bool* flag);
    // The close without the click: the layer-depth flag cleared, the screen removed.
    void leaveScreen();
    // The layer-depth flag cleared, for a page that leaves by another way (a scene change).
    void lowerLayerDepthFlag() {
        if (m_layerDepthFlag) *m_layerDepthFlag = false;
    }
    // Sheets this screen loads for itself and releases when it leaves the stage.
    void setOwnSpriteSheets(std::initializer_list<std::string> sheets) { m_ownSheets = sheets; }
    void setHandlesBackKey(bool on) { m_handlesBackKey = on; }
    void setPostsTimerRestart(bool on) { m_postsTimerRestart = on; }

private:
    struct Member {
        std::string name;
        std::function<eng::Ref*(const char*, eng::Node*)> store;
        eng::Ref* held;
    };
    std::vector<Member> m_members;
    // Member names to their first row, for the layout's lookups (a screen binds hundreds);
    // rows added since are indexed at the next lookup.
    std::unordered_map<std::string, size_t> m_memberIndex;
    size_t m_membersIndexed = 0;
    std::vector<std::pair<std::string, eng::SEL_MenuHandler>> m_menuSelectors;
    std::vector<std::pair<std::string, eng::SEL_ControlHandler>> m_controlSelectors;
    std::vector<std::string> m_ownSheets;
    bool* m_layerDepthFlag = nullptr;
    bool* m_aliveFlag = nullptr;
    bool m_handlesBackKey;
    bool m_postsTimerRestart;
};

// A layout read for an owner (an overlay a screen adds to itself): its root and its
// timelines. The timelines stay valid until the current frame ends, long enough to start
// one; a running sequence keeps them alive after that.
struct OwnedLayout {
    eng::Node* root = nullptr;  // autoreleased; null when the file could not be read
    eng::LayoutAnimationManager* timelines = nullptr;
    eng::LayoutReader* reader = nullptr;  // autoreleased; keep it to run a timeline later
    // Starts a timeline by name; a missing one is logged as a missing resource.
    void play(const char* sequence) const;
};
// Named nodes and handlers of the file go to `owner`.
OwnedLayout readOwnedLayout(const std::string& fileName, eng::Ref* owner);

// The Show step of every screen: a new default loader library with the screen's loader
// registered under its layout root's class name, a reader on it, the file read. Returns the
// new screen (autoreleased), or null when the file is missing or its root is another class.
// With `timelines`, the reader's timelines too (valid until the current frame ends, long
// enough for the opener to start one).
template <class Screen, class Loader>
Screen* showScreen(const char* className, const std::string& layoutFile,
                   eng::LayoutAnimationManager** timelines = nullptr) {
    eng::NodeLoaderLibrary* library = eng::NodeLoaderLibrary::newDefaultLibrary();
    library->registerNodeLoader(className, Loader::loader());
    eng::LayoutReader* reader = eng::LayoutReader::create(library);
    eng::Node* root = reader->readNodeGraphFromFile(layoutFile);
    auto* screen = dynamic_cast<Screen*>(root);
    if (root && !screen)
        eng::log("error: layout %s: the root is a %s, not a %s", layoutFile.c_str(), root->className().c_str(),
                 className);
    if (timelines) *timelines = screen ? reader->getAnimationManager() : nullptr;
    return screen;
}
