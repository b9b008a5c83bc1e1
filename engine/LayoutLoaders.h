#pragma once
// Node loaders: one per node kind. A loader makes the node of its kind and applies the
// properties that kind knows; custom screen classes subclass the loader of their base kind
// and return their own class from createNode. See LayoutReader.h for the file format.
#include "Layer.h"
#include "Sprite.h"
#include <nlohmann/json_fwd.hpp>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace eng {

class LabelTTF;
class LabelBMFont;
class LabelAtlas;
class Scale9Sprite;
class ProgressTimer;
class Menu;
class MenuItem;
class ScrollView;
class ControlButton;
class EditBox;

class LayoutReader;
class NodeLoader;
struct LayoutReadContext;

// A resolved menu-item handler: a member function on a target, or a function.
struct LayoutMenuHandler {
    Ref* target = nullptr;
    SEL_MenuHandler selector = nullptr;
    std::function<void(Ref*)> callback;
    explicit operator bool() const { return (target && selector) || callback; }
    void invoke(Ref* sender) const;
};

// A resolved control handler and the control events it listens to.
struct LayoutControlHandler {
    Ref* target = nullptr;
    SEL_ControlHandler selector = nullptr;
    std::function<void(Ref*, unsigned int)> callback;
    unsigned int events = 0;
    explicit operator bool() const { return (target && selector) || callback; }
    void invoke(Ref* sender, unsigned int event) const;
};

// The properties of one node object of a layout file. Each getter takes (consumes) its key,
// and a taken key is gone for later getters (has() included); keys no loader took are
// reported once the node is done, so a misspelt property shows up in the log. A value of the
// wrong type is logged and treated as absent.
class LayoutProperties {
public:
    LayoutProperties(const nlohmann::json& object, LayoutReadContext& ctx, Node* parent, const Size& parentSize);

    bool has(const char* key) const;
    bool getBool(const char* key, bool& out);
    bool getInt(const char* key, int& out);
    bool getFloat(const char* key, float& out);
    bool getString(const char* key, std::string& out);
    // 0..255.
    bool getByte(const char* key, unsigned char& out);
    // [x, y]
    bool getPoint(const char* key, Point& out);
    // [x, y] or {"x", "y", "relative"}; see the format notes for the relative modes.
    bool getPosition(const char* key, Point& out);
    // [w, h] or {"width", "height", "relative"}.
    bool getSize(const char* key, Size& out);
    // s or [sx, sy]
    bool getScale(const char* key, float& sx, float& sy);
    // [r, g, b]
    bool getColor3(const char* key, Color3B& out);
    // [r, g, b, a]
    bool getColor4(const char* key, Color4B& out);
    // [x, y, w, h]
    bool getRect(const char* key, Rect& out);
    // Takes "selector" and "target" and asks the target's resolver (and the reader's
    // function table); empty when there is no selector or nothing resolves it.
    LayoutMenuHandler menuHandler();
    // Takes "selector", "target" and "controlEvents".
    LayoutControlHandler controlHandler();
    // One of a set of names: "hAlign": "center". Another name is logged and treated as absent.
    template <class E>
    bool getEnum(const char* key, std::initializer_list<std::pair<const char*, E>> choices, E& out) {
        std::string s;
        if (!getString(key, s)) return false;
        for (const auto& c : choices)
            if (s == c.first) {
                out = c.second;
                return true;
            }
        std::string names;
        for (const auto& c : choices) names += std::string(names.empty() ? "" : ", ") + "\"" + c.first + "\"";
        error(std::string("\"") + key + "\" should be one of " + names);
        return false;
    }
    // A node object held in a property (a button's background, a toggle's sub-item), read
    // like a child of `parent` (members, handlers, ids and listeners as for any node) but not
    // added to it: the caller places it. Autoreleased; null when absent or unreadable.
    Node* getNode(const char* key, Node* parent);
    // A list of node objects, read the same way.
    std::vector<Node*> getNodes(const char* key, Node* parent);
    // The raw value, for kinds with structured properties; null when absent.
    const nlohmann::json* raw(const char* key);
    // Marks a key as handled without reading it.
    void consume(const char* key) { take(key); }

    Node* parent() const { return m_parent; }
    const Size& parentSize() const { return m_parentSize; }
    LayoutReader* reader() const;
    const std::string& fileName() const;
    // "layout F, node N" for messages.
    std::string where() const;
    // Logs "error: layout F, node N: <message>".
    void error(const std::string& message) const;
    void setNodeLabel(const std::string& label) { m_label = label; }
    // Logs every key nobody took.
    void reportUnused(const char* kindName) const;

private:
    struct Entry {
        const std::string* key;
        const nlohmann::json* value;
        unsigned tag;  // keyTag(key): most keys asked for are absent, and differ here
        bool used;
    };
    static unsigned keyTag(const char* key, size_t len) {
        return len == 0 ? 0
                        : static_cast<unsigned>(len & 0xFFFF) | static_cast<unsigned char>(key[0]) << 16 |
                              static_cast<unsigned>(static_cast<unsigned char>(key[len - 1])) << 24;
    }
    const nlohmann::json* take(const char* key);
    void typeError(const char* key, const char* expected) const;
    bool relativePair(const char* key, const char* kx, const char* ky, bool isSize, float& a, float& b);

    std::vector<Entry> m_entries;
    LayoutReadContext& m_ctx;
    Node* m_parent;
    Size m_parentSize;
    std::string m_label;
};

// Makes nodes of one kind. The base class is the loader of plain nodes and applies the
// properties every node has; a kind's loader overrides createNode and applyProperties
// (taking its own keys, then calling its base).
class NodeLoader : public Ref {
public:
    static NodeLoader* loader();
    // The kind name used in messages.
    virtual const char* kindName() const { return "Node"; }
    // A new autoreleased node; null when it cannot be made.
    virtual Node* createNode(Node* parent, LayoutReader* reader);
    // position, anchor, size, scale, rotation, visible, tag, z, ignoreAnchor, and opacity
    // and color on nodes that have them.
    virtual void applyProperties(Node* node, LayoutProperties& props);
    // The node the layout's children are read into: their parent for relative placement
    // (a scroll view's container).
    virtual Node* childParent(Node* node) { return node; }
    // Adds a child read from the layout (a scroll view puts it in its container).
    virtual void addChildNode(Node* node, Node* child);
    // Called once the node's children are added.
    virtual void onChildrenAdded(Node* node, LayoutReader* reader) { (void)node; (void)reader; }
};

// touchEnabled, keypadEnabled, touchPriority, swallowTouches.
class LayerLoader : public NodeLoader {
public:
    static LayerLoader* loader();
    const char* kindName() const override { return "Layer"; }
    Node* createNode(Node* parent, LayoutReader* reader) override;
    void applyProperties(Node* node, LayoutProperties& props) override;
};

// A layer with a colour and opacity (the common color and opacity keys).
class LayerColorLoader : public LayerLoader {
public:
    static LayerColorLoader* loader();
    const char* kindName() const override { return "LayerColor"; }
    Node* createNode(Node* parent, LayoutReader* reader) override;
};

// plist (a sheet to load first), spriteFrame (a frame name) or image (a package image, with
// an optional rect), flipX, flipY.
class SpriteLoader : public NodeLoader {
public:
    static SpriteLoader* loader();
    const char* kindName() const override { return "Sprite"; }
    Node* createNode(Node* parent, LayoutReader* reader) override;
    void applyProperties(Node* node, LayoutProperties& props) override;
};

// Stands in for a particle effect: nothing is emitted, only its file name is kept.
class ParticlePlaceholder : public Node {
public:
    static ParticlePlaceholder* create();
    const std::string& getPlistFile() const { return m_plist; }
    void setPlistFile(const std::string& f) { m_plist = f; }

private:
    std::string m_plist;
};

// plist (the effect file; logged when the package lacks it).
class ParticleSystemLoader : public NodeLoader {
public:
    static ParticleSystemLoader* loader();
    const char* kindName() const override { return "ParticleSystem"; }
    Node* createNode(Node* parent, LayoutReader* reader) override;
    void applyProperties(Node* node, LayoutProperties& props) override;
};

// text, font, fontSize, dimensions [w, h], hAlign "left"|"center"|"right",
// vAlign "top"|"center"|"bottom" (and the common color and opacity).
class LabelTTFLoader : public NodeLoader {
public:
    static LabelTTFLoader* loader();
    const char* kindName() const override { return "LabelTTF"; }
    Node* createNode(Node* parent, LayoutReader* reader) override;
    void applyProperties(Node* node, LayoutProperties& props) override;
};

// text, fntFile.
class LabelBMFontLoader : public NodeLoader {
public:
    static LabelBMFontLoader* loader();
    const char* kindName() const override { return "LabelBMFont"; }
    Node* createNode(Node* parent, LayoutReader* reader) override;
    void applyProperties(Node* node, LayoutProperties& props) override;
};

// text, charMapFile, itemWidth, itemHeight, startChar (a code or a one-character string).
class LabelAtlasLoader : public NodeLoader {
public:
    static LabelAtlasLoader* loader();
    const char* kindName() const override { return "LabelAtlas"; }
    Node* createNode(Node* parent, LayoutReader* reader) override;
    void applyProperties(Node* node, LayoutProperties& props) override;
};

// plist, spriteFrame | image (+ rect), capInsets [x, y, w, h], preferredSize [w, h].
class Scale9SpriteLoader : public NodeLoader {
public:
    static Scale9SpriteLoader* loader();
    const char* kindName() const override { return "Scale9Sprite"; }
    Node* createNode(Node* parent, LayoutReader* reader) override;
    void applyProperties(Node* node, LayoutProperties& props) override;
};

// The bar's sprite: plist, spriteFrame | image (+ rect); type "bar"|"radial", midpoint,
// barChangeRate, percentage, reverse.
class ProgressTimerLoader : public NodeLoader {
public:
    static ProgressTimerLoader* loader();
    const char* kindName() const override { return "ProgressTimer"; }
    Node* createNode(Node* parent, LayoutReader* reader) override;
    void applyProperties(Node* node, LayoutProperties& props) override;
};

// enabled, and the layer keys. A layout-made menu sits where the layout puts it ((0, 0) by
// default), not at the window centre as a code-made one does. Its children are its items.
class MenuLoader : public LayerLoader {
public:
    static MenuLoader* loader();
    const char* kindName() const override { return "Menu"; }
    Node* createNode(Node* parent, LayoutReader* reader) override;
    void applyProperties(Node* node, LayoutProperties& props) override;
    void addChildNode(Node* node, Node* child) override;
};

// A plain item (an invisible hot spot of the layout's size): selector, target, enabled.
class MenuItemLoader : public NodeLoader {
public:
    static MenuItemLoader* loader();
    const char* kindName() const override { return "MenuItem"; }
    Node* createNode(Node* parent, LayoutReader* reader) override;
    void applyProperties(Node* node, LayoutProperties& props) override;
};

// plist; per state a frame or a package image: normalFrame | normalImage, selectedFrame |
// selectedImage, disabledFrame | disabledImage; and the item keys.
class MenuItemImageLoader : public MenuItemLoader {
public:
    static MenuItemImageLoader* loader();
    const char* kindName() const override { return "MenuItemImage"; }
    Node* createNode(Node* parent, LayoutReader* reader) override;
    void applyProperties(Node* node, LayoutProperties& props) override;
};

// normal, selected, disabled: node objects (sprites, nine-slices, ...); and the item keys.
class MenuItemSpriteLoader : public MenuItemLoader {
public:
    static MenuItemSpriteLoader* loader();
    const char* kindName() const override { return "MenuItemSprite"; }
    Node* createNode(Node* parent, LayoutReader* reader) override;
    void applyProperties(Node* node, LayoutProperties& props) override;
};

// label (a node object of a label kind) or text, font, fontSize (a text label);
// disabledColor; and the item keys.
class MenuItemLabelLoader : public MenuItemLoader {
public:
    static MenuItemLabelLoader* loader();
    const char* kindName() const override { return "MenuItemLabel"; }
    Node* createNode(Node* parent, LayoutReader* reader) override;
    void applyProperties(Node* node, LayoutProperties& props) override;
};

// items (node objects of menu-item kinds, shown one at a time), selectedIndex; and the item keys.
class MenuItemToggleLoader : public MenuItemLoader {
public:
    static MenuItemToggleLoader* loader();
    const char* kindName() const override { return "MenuItemToggle"; }
    Node* createNode(Node* parent, LayoutReader* reader) override;
    void applyProperties(Node* node, LayoutProperties& props) override;
};

// See the format notes in LayoutReader.h for the keys.
class ControlButtonLoader : public LayerLoader {
public:
    static ControlButtonLoader* loader();
    const char* kindName() const override { return "ControlButton"; }
    Node* createNode(Node* parent, LayoutReader* reader) override;
    void applyProperties(Node* node, LayoutProperties& props) override;
};

// viewSize (or size), contentSize, direction, bounceable, contentOffset, touchEnabled and
// the layer keys; children go into the container.
class ScrollViewLoader : public LayerLoader {
public:
    static ScrollViewLoader* loader();
    const char* kindName() const override { return "ScrollView"; }
    Node* createNode(Node* parent, LayoutReader* reader) override;
    void applyProperties(Node* node, LayoutProperties& props) override;
    Node* childParent(Node* node) override;
    void addChildNode(Node* node, Node* child) override;
};

// See the format notes in LayoutReader.h for the keys.
class EditBoxLoader : public NodeLoader {
public:
    static EditBoxLoader* loader();
    const char* kindName() const override { return "EditBox"; }
    Node* createNode(Node* parent, LayoutReader* reader) override;
    void applyProperties(Node* node, LayoutProperties& props) override;
};

// Loaders by class name. A new library per read is the norm.
class NodeLoaderLibrary : public Ref {
public:
    // Autoreleased, empty.
    static NodeLoaderLibrary* library();
    // Autoreleased, with the engine's kinds registered.
    static NodeLoaderLibrary* newDefaultLibrary();
    ~NodeLoaderLibrary() override;
    void registerDefaultNodeLoaders();
    // Retains the loader; registering a name again replaces (and releases) the old loader.
    void registerNodeLoader(const std::string& className, NodeLoader* loader);
    void unregisterNodeLoader(const std::string& className);
    NodeLoader* getNodeLoader(const std::string& className) const;

private:
    std::map<std::string, NodeLoader*> m_loaders;
};

// The loader of a custom class T made on the loader of its base kind:
//   library->registerNodeLoader("MyBox", LayoutClassLoader<MyBox, LayerLoader>::loader());
template <class T, class BaseLoader = LayerLoader>
class LayoutClassLoader : public BaseLoader {
public:
    static LayoutClassLoader* loader() {
        auto* l = new LayoutClassLoader();
        l->autorelease();
        return l;
    }
    Node* createNode(Node*, LayoutReader*) override { return T::create(); }
};

namespace layout_detail {
// A position value ([x, y] or the relative object form) against the parent's size.
bool parsePosition(const nlohmann::json& v, const Size& parent, Point& out, std::string& err);
} // namespace layout_detail

} // namespace eng

// Declares a named loader class for a screen, for code that wants the loader by name:
//   ENG_LAYOUT_LOADER(MyMessageBoxLayerLoader, MyMessageBox, eng::LayerLoader);
#define ENG_LAYOUT_LOADER(LoaderName, ClassName, BaseLoader)                                  \
    class LoaderName : public BaseLoader {                                               \
    public:                                                                                    \
        static LoaderName* loader() {                                                          \
            auto* l = new LoaderName();                                                        \
            l->autorelease();                                                                  \
            return l;                                                                          \
        }                                                                                      \
        eng::Node* createNode(eng::Node*, eng::LayoutReader*) override { return ClassName::create(); } \
    }
