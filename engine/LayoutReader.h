#pragma once
// Layout reader: builds a screen's node tree from a designer-made layout file, binds named
// nodes and button handlers to their owner by name, and runs the file's named timelines.
//
// File format (JSON; the files keep the ".ccbi" names the screens ask for and are found
// under the package root by relative name):
//
// {
//   "root": <node>,
//   "plists": ["sheet.plist", ...],   sheets loaded before anything is made (optional)
//   "sequences": [<sequence>, ...],    named timelines (optional)
//   "autoPlay": "play"                 a sequence started once the file is read (optional)
// }
//
// <node> is an object. Keys the reader itself handles:
//   "class"      a class name registered in the loader library, or a base kind: "Node",
//                "Layer", "LayerColor", "Sprite", "ParticleSystem", "LabelTTF", "LabelBMFont",
//                "LabelAtlas", "Scale9Sprite", "ProgressTimer", "Menu", "MenuItem",
//                "MenuItemImage", "MenuItemSprite", "MenuItemLabel", "MenuItemToggle",
//                "ControlButton", "ScrollView", "EditBox" (default "Node").
//   "kind"       the base kind of a custom class, used when the class is not registered.
//   "name"       the member name: the node's name, offered to its target's member assigner.
//   "assignTo"   "owner" (default; the document root when the file is read without an
//                owner), "root" or "none".
//   "id"         a name for timeline tracks only (unique in the file).
//   "children"   [<node>, ...], added in order.
//   "file"       "nested.ccbi": this node is the root of that layout, whose members and
//                handlers go where this file's go (its owner, or its root when it has
//                none); "fileOwner": "root" gives them to this file's root, "none" to the
//                nested root. The node's other keys (placement, name, tag, children) are
//                applied to the nested root afterwards; "class" is not allowed here.
// Keys every node kind takes (any other key must be known to the node's kind, or it is
// logged as an error):
//   "position"   [x, y] in the parent's space, or {"x", "y", "relative"} where relative is
//                "points" (default), "percent" (of the parent's size, 0..100), "parentSize"
//                (inward from the parent's top-right corner: parent size minus x, y),
//                "topLeft" (y down from the top) or "bottomRight" (x in from the right).
//   "anchor" [x, y]; "size" [w, h] or {"width", "height", "relative": "percent"|"parentSize"}
//   (parentSize: parent size minus w, h); "scale" s or [sx, sy]; "rotation" degrees;
//   "visible" bool; "tag" int; "z" int (order among siblings); "ignoreAnchor" bool;
//   "opacity" 0..255 and "color" [r, g, b] on kinds that have them.
// The parent of the root is the window (or the size the caller gives). A key a kind's
// loader takes for itself is gone for its base, so a kind may give a common key its own
// meaning (see "size" on ControlButton and ScrollView).
// Kind keys (a <picture> is "plist" (a sheet loaded first) and "spriteFrame" | "image"
// (+ "rect" [x, y, w, h]); a <node> value is a node object read like a child, names, ids and
// handlers included, but placed by its holder; names of choices are case-sensitive):
//   Layer          "touchEnabled", "keypadEnabled", "touchPriority", "swallowTouches".
//   LayerColor     as Layer, with the common color and opacity.
//   Sprite         <picture>, "flipX", "flipY".
//   ParticleSystem "plist".
//   LabelTTF       "text", "font", "fontSize", "dimensions" [w, h] (a fixed box; a width wraps),
//                  "hAlign" "left"|"center"|"right", "vAlign" "top"|"center"|"bottom"; the
//                  colour is the common "color". A label sizes itself to its text.
//   LabelBMFont    "fntFile" (required), "text".
//   LabelAtlas     "charMapFile", "itemWidth", "itemHeight" (required), "text", "startChar"
//                  (a code or a one-character string; default "0").
//   Scale9Sprite   <picture> (required), "capInsets" [x, y, w, h] (pixels from the picture's
//                  top-left), "preferredSize" [w, h]; "size" is the preferred size too.
//   ProgressTimer  <picture> for its sprite (required), "type" "bar"|"radial", "midpoint"
//                  [x, y], "barChangeRate" [x, y], "percentage" 0..100, "reverse".
//   Menu           the Layer keys and "enabled". Its children are its items. A layout-made
//                  menu sits at the layout's "position" ((0, 0) when absent), not at the window
//                  centre as a code-made one does. Long-press items are marked by code.
//   MenuItem       (a plain hot spot of the layout's "size") "selector", "target", "enabled";
//                  every item kind below takes these too.
//   MenuItemImage  "plist"; per state a frame or a package image: "normalFrame" |
//                  "normalImage" (required), "selectedFrame" | "selectedImage",
//                  "disabledFrame" | "disabledImage". The item takes the normal picture's size.
//   MenuItemSprite "normal" <node> (required), "selected" <node>, "disabled" <node>.
//   MenuItemLabel  "label" <node> of a label kind, or "text", "font", "fontSize" for a text
//                  label; "disabledColor" [r, g, b].
//   MenuItemToggle "items" [<node>, ...] of item kinds (required), "selectedIndex".
//   ControlButton  the Layer keys; per state (suffix "", "Highlighted", "Disabled",
//                  "Selected"): "title…" text, "titleColor…" [r, g, b], "background…" <node>
//                  (a Scale9Sprite stretches to the preferred size, a Sprite keeps its own);
//                  "titleFont", "titleFontSize", "preferredSize" [w, h] ("size" means the
//                  same: the button sizes itself), "zoomOnTouchDown", "selected", "enabled",
//                  "selector" + "controlEvents" (default 32, touch up inside).
//   ScrollView     "viewSize" [w, h] ("size" means the same: a scroll view's own box is its
//                  view), "contentSize" [w, h] (the container's; default the view size),
//                  "direction" "horizontal"|"vertical"|"both", "bounceable", "contentOffset"
//                  [x, y], "touchEnabled", and the other Layer keys. Its children go into the
//                  container and are placed against the container's size.
//   EditBox        "size" (the box and its background; default the background's size),
//                  "background" <node>, "text", "placeholder", "font", "fontSize",
//                  "fontColor", "placeholderFont", "placeholderFontSize",
//                  "placeholderFontColor", "maxLength", "inputMode" "any"|"emailAddress"|
//                  "numeric"|"phoneNumber"|"url"|"decimal"|"singleLine", "inputFlag" "none"|
//                  "password"|"sensitive"|"initialCapsWord"|"initialCapsSentence"|
//                  "initialCapsAllCharacters", "returnType" "default"|"done"|"send"|"search"|
//                  "go", "touchPriority", "enabled".
// Kinds with handlers take "selector" and "target": "owner" (default) | "root"; a selector
// nothing resolves is logged and leaves the node without a handler.
//
// <sequence>: {"name": "play", "duration": seconds, "chained": "next" (optional),
//   "tracks": [{"node": "<name, id or path a/b/c from the root; empty for the root>",
//               "property": "position"|"scale"|"rotation"|"opacity"|"visible"|"color"|"spriteFrame",
//               "keyframes": [{"time": s, "value": v, "easing": "linear", "rate": 2}, ...]}]}
// Values: position [x, y] (or the object form above), scale s or [sx, sy], rotation
// degrees, opacity 0..255, visible bool, color [r, g, b], spriteFrame "frame.png" or
// {"frame": "f.png", "plist": "sheet.plist"}. A key's easing shapes the way to the next
// key: "instant", "linear" (default), "easeIn", "easeOut", "easeInOut" (power "rate"),
// "sineIn", "sineOut", "sineInOut", "backIn", "backOut", "bounceOut", "elasticOut".
// "visible" and "spriteFrame" always step. Before its first key a track leaves the node
// alone; after its last key it holds the last value.
//
// Reading order: a node is made by its loader (the root first, so a screen's constructor
// runs before its children exist), its properties are applied (handlers resolved), it is
// offered to its target's member assigner, then its children are read. Nodes held in a
// kind's properties (backgrounds, sub-items) are read while their holder's properties are
// applied, so they are offered before their holder. A node whose class
// implements LayoutNodeLoadedListener hears onNodeLoaded once its subtree is done; the
// root hears it last, after the timelines are set up and the auto-play sequence started.
// A nested file's root hears it at the end of that file's read, before the including
// node's keys are applied.
//
// Lifetimes: a reader keeps the timelines of its last read, and timelines keep the nodes
// they animate (the root included) alive; a running sequence keeps its timelines alive.
// So a reader kept to run "exit" later keeps its layout until it is released, and a
// screen must not keep the reader of its own layout (that is a cycle).
#include "LayoutLoaders.h"
#include "LayoutAnimation.h"
#include <cstring>
#include <map>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace eng {

// Implemented by screens (or any owner) to give handlers for selector names.
class LayoutSelectorResolver {
public:
    virtual ~LayoutSelectorResolver() = default;
    // Null for no handler.
    virtual SEL_MenuHandler onResolveMenuSelector(Ref* target, const char* name) = 0;
    virtual SEL_ControlHandler onResolveControlSelector(Ref* target, const char* name) {
        (void)target; (void)name;
        return nullptr;
    }
};

// Implemented by screens to keep named nodes; returns whether the name was bound.
class LayoutMemberAssigner {
public:
    virtual ~LayoutMemberAssigner() = default;
    virtual bool onAssignMember(Ref* target, const char* memberName, Node* node) = 0;
};

// Implemented by node classes that finish their set-up once their layout subtree is read.
class LayoutNodeLoadedListener {
public:
    virtual ~LayoutNodeLoadedListener() = default;
    virtual void onNodeLoaded(Node* node, NodeLoader* loader) = 0;
};

class LayoutReader;

// State of one file being read.
struct LayoutReadContext {
    LayoutReader* reader = nullptr;
    std::string fileName;
    Ref* owner = nullptr;
    Node* root = nullptr;
    bool recordNames = false;
    std::vector<std::pair<const std::string*, Node*>> names;
    std::map<std::string, Node*> ids;
};

class LayoutReader : public Ref {
public:
    // Autoreleased. The default owner is not retained (owners often keep their reader).
    static LayoutReader* create(NodeLoaderLibrary* library, Ref* defaultOwner = nullptr);
    explicit LayoutReader(NodeLoaderLibrary* library, Ref* defaultOwner = nullptr);
    ~LayoutReader() override;

    // The root (autoreleased) or null; a missing file is logged as a missing resource.
    Node* readNodeGraphFromFile(const std::string& fileName);
    // With an explicit owner; null means none (members and handlers then go to the root).
    Node* readNodeGraphFromFile(const std::string& fileName, Ref* owner);
    // parentSize replaces the window as the root's parent for relative placement.
    Node* readNodeGraphFromFile(const std::string& fileName, Ref* owner, const Size& parentSize);

    // The timelines of the last file read (never null: before a successful read, a manager
    // without timelines).
    LayoutAnimationManager* getAnimationManager();
    // The manager of a nested file's root (or of the main root) from the last read.
    LayoutAnimationManager* getAnimationManagerForNode(Node* root) const;
    NodeLoaderLibrary* getNodeLoaderLibrary() const { return m_library; }
    Ref* getDefaultOwner() const { return m_defaultOwner; }
    void setDefaultOwner(Ref* owner) { m_defaultOwner = owner; }

    // Handlers given as functions; asked before the target's resolver.
    void setMenuHandler(const std::string& selector, std::function<void(Ref*)> fn);
    void setControlHandler(const std::string& selector, std::function<void(Ref*, unsigned int)> fn);
    LayoutMenuHandler resolveMenuHandler(Ref* target, const std::string& selector, const std::string& fileName);
    LayoutControlHandler resolveControlHandler(Ref* target, const std::string& selector, unsigned int events,
                                               const std::string& fileName);

    // Parsed files are kept (a few, most recent first) and re-read when they change on disk.
    static void purgeCachedFiles();
    // Parses a file into that cache ahead of its first read; false when it is missing or not JSON.
    static bool preloadFile(const std::string& fileName);
    // Whether the file is in the cache as it stands on disk.
    static bool isFileCached(const std::string& fileName);

private:
    friend class LayoutProperties;
    struct ReadResult {
        Node* root = nullptr;
        NodeLoader* loader = nullptr;
    };
    ReadResult readDocument(const std::string& fileName, Ref* owner, const Size& parentSize);
    Node* readNode(const nlohmann::json& obj, Node* parent, const Size& parentSize, LayoutReadContext& ctx,
                   bool isRoot, NodeLoader** loaderOut);
    // A node object held in a property (see LayoutProperties::getNode).
    Node* readSubNode(const nlohmann::json& obj, Node* parent, const Size& parentSize, LayoutReadContext& ctx);
    Node* readNestedFile(const nlohmann::json* fileOwner, const std::string& file, const Size& parentSize,
                         LayoutReadContext& ctx, NodeLoader** loaderOut);
    void assignMember(const std::string& name, const std::string& assignTo, Node* node, LayoutReadContext& ctx,
                      LayoutProperties& props);
    Node* findForTimeline(const std::string& ref, const LayoutReadContext& ctx) const;
    void clearManagers();

    NodeLoaderLibrary* m_library;
    Ref* m_defaultOwner;
    std::vector<std::pair<Node*, LayoutAnimationManager*>> m_managers;  // main file first
    LayoutAnimationManager* m_empty = nullptr;
    std::vector<std::string> m_fileStack;
    std::map<std::string, std::function<void(Ref*)>> m_menuFns;
    std::map<std::string, std::function<void(Ref*, unsigned int)>> m_controlFns;
};

namespace layout_detail {
std::string className(const std::type_info& t);
std::string classNameOf(const Ref* r);
void logWrongKind(Ref* target, const char* memberName, Node* node, const std::type_info& wanted);
template <class T>
Ref* asRef(T* p) {
    if constexpr (std::is_base_of<Ref, T>::value) return p;
    else return dynamic_cast<Ref*>(p);
}
} // namespace layout_detail

// For onAssignMember: when memberName is `wanted`, stores node cast to T in member
// (retaining it and releasing the node held before) and returns true. A node of another
// kind logs an assertion line naming the target's class and stores null.
//   return bindMember(target, memberName, node, "remindbox", m_pFrame) || ...;
template <class T>
bool bindMember(Ref* target, const char* memberName, Node* node, const char* wanted, T*& member) {
    if (!memberName || !wanted || std::strcmp(memberName, wanted) != 0) return false;
    T* typed = dynamic_cast<T*>(node);
    if (node && !typed) layout_detail::logWrongKind(target, memberName, node, typeid(T));
    if (Ref* r = layout_detail::asRef(typed)) r->retain();
    if (Ref* old = layout_detail::asRef(member)) old->release();
    member = typed;
    return true;
}

// For destructors: releases a bound member and clears it.
template <class T>
void releaseMember(T*& member) {
    if (Ref* r = layout_detail::asRef(member)) r->release();
    member = nullptr;
}

} // namespace eng
