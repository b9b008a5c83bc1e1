/*
 * Turns the JSON object of one layout node into a configured engine node. LayoutProperties wraps
 * the object, converts its values and marks the keys that were taken. A loader per node kind
 * creates an empty node, applies the keys of its kind and calls its base loader for the common
 * ones, so keys still untaken afterwards can be reported as unknown. Nested nodes and handler
 * names go back to the reader held in the shared LayoutReadContext. NodeLoaderLibrary maps kind
 * names to loaders and holds a reference to each. Bad values are logged and skipped, so a faulty
 * layout still gives a node.
 */
#include "LayoutLoaders.h"
#include "LayoutReader.h"
#include "Control.h"
#include "EditBox.h"
#include "FileUtils.h"
#include "Label.h"
#include "Log.h"
#include "Menu.h"
#include "ProgressTimer.h"
#include "Scale9Sprite.h"
#include "ScrollView.h"
#include <nlohmann/json.hpp>
#include <cmath>
#include <cstring>

namespace eng {

using json = nlohmann::json;

// ---- handlers

void LayoutMenuHandler::invoke(Ref* sender) const {
    // A function wins over a target and selector. With neither set the call does nothing.
    if (callback) {
        // Called through a local copy: the handler may destroy or replace the object that holds
        // this callback, and the function must outlive its own call.
        auto fn = callback;
        fn(sender);
    } else if (target && selector) {
        // Holds a reference for the length of the call, so a target that drops its last other
        // reference inside the selector is not destroyed while its member function runs.
        RefGuard keep(target);
        (target->*selector)(sender);
    }
}

// Same order of choice and same lifetime care as the menu handler; the event bits are passed on
// unfiltered, since the mask is applied when the handler is registered with the control.
void LayoutControlHandler::invoke(Ref* sender, unsigned int event) const {
    if (callback) {
        auto fn = callback;
        fn(sender, event);
    } else if (target && selector) {
        RefGuard keep(target);
        (target->*selector)(sender, event);
    }
}

// ---- properties

LayoutProperties::LayoutProperties(const json& object, LayoutReadContext& ctx, Node* parent, const Size& parentSize)
    : m_ctx(ctx), m_parent(parent), m_parentSize(parentSize) {
    // One entry per key, so the vector is sized once.
    m_entries.reserve(object.size());
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string& k = it.key();
        // Entries point at the key and value inside the JSON object instead of copying them, so
        // that object must stay alive and unchanged as long as this one is used. The tag is worked
        // out once here to make later lookups cheap.
        m_entries.push_back({&k, &it.value(), keyTag(k.data(), k.size()), false});
    }
}

// A key taken once is gone: a kind that handles a common key itself ("size" on a scroll
// view) takes it before its base loader looks.
const json* LayoutProperties::take(const char* key) {
    // A linear scan is enough for the few keys of a node. Comparing tags first rejects nearly all
    // entries without touching their text; the byte comparison then settles the match.
    const size_t len = std::strlen(key);
    const unsigned tag = keyTag(key, len);
    for (Entry& e : m_entries)
        if (e.tag == tag && !e.used && std::memcmp(e.key->data(), key, len) == 0) {
            // Marked as used even if the caller then rejects the value. A value of the wrong type
            // is therefore reported once, as a type error, and not a second time as an unknown
            // property.
            e.used = true;
            return e.value;
        }
    return nullptr;
}

// Looks without taking, so the key stays available to a later getter and still counts as unused.
// Loaders use it to spot missing or conflicting keys; it has to be asked before the getter,
// because a taken key is no longer found.
bool LayoutProperties::has(const char* key) const {
    const size_t len = std::strlen(key);
    const unsigned tag = keyTag(key, len);
    for (const Entry& e : m_entries)
        if (e.tag == tag && !e.used && std::memcmp(e.key->data(), key, len) == 0) return true;
    return false;
}

LayoutReader* LayoutProperties::reader() const { return m_ctx.reader; }
const std::string& LayoutProperties::fileName() const { return m_ctx.fileName; }

// Names the place for log lines, for example "layout menu.json, node title"; without a label only
// the file is named.
std::string LayoutProperties::where() const {
    std::string w = "layout " + m_ctx.fileName;
    if (!m_label.empty()) w += ", node " + m_label;
    return w;
}

void LayoutProperties::error(const std::string& message) const {
    log("error: %s: %s", where().c_str(), message.c_str());
}

void LayoutProperties::typeError(const char* key, const char* expected) const {
    error(std::string("\"") + key + "\" should be " + expected);
}

// Logs each key that no getter took, which is how a misspelt key such as "positon" comes to light.
// It tells the truth only after the whole chain of loaders has run for the node.
void LayoutProperties::reportUnused(const char* kindName) const {
    for (const Entry& e : m_entries)
        if (!e.used) error("unknown property \"" + *e.key + "\" for " + kindName);
}

// The pattern of the typed getters: false means the key is absent or has the wrong type, and only
// the second case is logged. Here out is written on success alone, so a caller can preset a
// default and ignore the result. The numbers 0 and 1 are not accepted as booleans.
bool LayoutProperties::getBool(const char* key, bool& out) {
    const json* v = take(key);
    if (!v) return false;
    if (!v->is_boolean()) {
        typeError(key, "true or false");
        return false;
    }
    out = v->get<bool>();
    return true;
}

// Takes integers only: 3 passes, while 3.0 is a floating-point value to the JSON library and is
// refused.
bool LayoutProperties::getInt(const char* key, int& out) {
    const json* v = take(key);
    if (!v) return false;
    if (!v->is_number_integer()) {
        typeError(key, "an integer");
        return false;
    }
    out = v->get<int>();
    return true;
}

// Accepts integers as well as fractions, so 12 and 12.0 read the same.
bool LayoutProperties::getFloat(const char* key, float& out) {
    const json* v = take(key);
    if (!v) return false;
    if (!v->is_number()) {
        typeError(key, "a number");
        return false;
    }
    out = v->get<float>();
    return true;
}

bool LayoutProperties::getString(const char* key, std::string& out) {
    const json* v = take(key);
    if (!v) return false;
    if (!v->is_string()) {
        typeError(key, "a string");
        return false;
    }
    out = v->get<std::string>();
    return true;
}

// The range is checked before rounding, so the cast cannot wrap: 127.5 becomes 128, 254.6 becomes
// 255, and 255.2 is refused rather than rounded down.
bool LayoutProperties::getByte(const char* key, unsigned char& out) {
    const json* v = take(key);
    if (!v) return false;
    if (!v->is_number() || v->get<double>() < 0 || v->get<double>() > 255) {
        typeError(key, "a number from 0 to 255");
        return false;
    }
    out = static_cast<unsigned char>(std::lround(v->get<double>()));
    return true;
}

// Writes a and b only when both elements have passed the checks. parsePosition and parseSize rely
// on this to try the short array form first and go on to the object form with nothing half
// written.
static bool numberPair(const json& v, float& a, float& b) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
    a = v[0].get<float>();
    b = v[1].get<float>();
    return true;
}

bool LayoutProperties::getPoint(const char* key, Point& out) {
    const json* v = take(key);
    if (!v) return false;
    if (!numberPair(*v, out.x, out.y)) {
        typeError(key, "[x, y]");
        return false;
    }
    return true;
}

namespace layout_detail {

// Reads a position in either form and turns it into points in the parent's space. It fills err
// instead of logging, so a caller can put the name of its own key in front. When it returns false,
// out may already have been changed and must not be used.
bool parsePosition(const json& v, const Size& parent, Point& out, std::string& err) {
    if (numberPair(v, out.x, out.y)) return true;
    if (!v.is_object()) {
        err = "should be [x, y] or {\"x\", \"y\", \"relative\"}";
        return false;
    }
    auto x = v.find("x"), y = v.find("y"), rel = v.find("relative");
    if (x == v.end() || y == v.end() || !x->is_number() || !y->is_number()) {
        err = "needs numbers \"x\" and \"y\"";
        return false;
    }
    float px = x->get<float>(), py = y->get<float>();
    // A missing "relative", or one that is not a string, means plain points.
    std::string mode = (rel != v.end() && rel->is_string()) ? rel->get<std::string>() : "points";
    // For a parent of 480 by 320, x 50 and y 25 as "percent" give (240, 80). With x 10 and y 20,
    // "topLeft" gives (10, 300), "bottomRight" gives (470, 20) and "parentSize" gives (470, 300),
    // as y grows upwards from the parent's bottom left corner.
    if (mode == "points") out = Point(px, py);
    else if (mode == "percent") out = Point(parent.width * px / 100.0f, parent.height * py / 100.0f);
    else if (mode == "parentSize") out = Point(parent.width - px, parent.height - py);
    else if (mode == "topLeft") out = Point(px, parent.height - py);
    else if (mode == "bottomRight") out = Point(parent.width - px, py);
    else {
        err = "has an unknown \"relative\" mode \"" + mode + "\"";
        return false;
    }
    // LayoutProperties tracks only the top level of the node object, so keys inside this nested
    // one have to be checked here or a typing mistake would pass unnoticed.
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it.key() != "x" && it.key() != "y" && it.key() != "relative") {
            err = "has an unknown key \"" + it.key() + "\"";
            return false;
        }
    return true;
}

// The size counterpart of parsePosition. "parentSize" gives a margin: in a parent of 480 by 320,
// width 40 and height 20 make 440 by 300. "percent" takes each side from the same side of the
// parent, so 50 and 50 make 240 by 160.
static bool parseSize(const json& v, const Size& parent, Size& out, std::string& err) {
    if (numberPair(v, out.width, out.height)) return true;
    if (!v.is_object()) {
        err = "should be [w, h] or {\"width\", \"height\", \"relative\"}";
        return false;
    }
    auto w = v.find("width"), h = v.find("height"), rel = v.find("relative");
    if (w == v.end() || h == v.end() || !w->is_number() || !h->is_number()) {
        err = "needs numbers \"width\" and \"height\"";
        return false;
    }
    float sw = w->get<float>(), sh = h->get<float>();
    std::string mode = (rel != v.end() && rel->is_string()) ? rel->get<std::string>() : "points";
    if (mode == "points") out = Size(sw, sh);
    else if (mode == "percent") out = Size(parent.width * sw / 100.0f, parent.height * sh / 100.0f);
    else if (mode == "parentSize") out = Size(parent.width - sw, parent.height - sh);
    else {
        err = "has an unknown \"relative\" mode \"" + mode + "\"";
        return false;
    }
    return true;
}

} // namespace layout_detail

// Relative modes are measured against the parent size given to the constructor. On failure out may
// hold a partial result, so callers use it only after true.
bool LayoutProperties::getPosition(const char* key, Point& out) {
    const json* v = take(key);
    if (!v) return false;
    std::string err;
    if (!layout_detail::parsePosition(*v, m_parentSize, out, err)) {
        error(std::string("\"") + key + "\" " + err);
        return false;
    }
    return true;
}

bool LayoutProperties::getSize(const char* key, Size& out) {
    const json* v = take(key);
    if (!v) return false;
    std::string err;
    if (!layout_detail::parseSize(*v, m_parentSize, out, err)) {
        error(std::string("\"") + key + "\" " + err);
        return false;
    }
    return true;
}

// One number scales both axes alike: 0.5 gives sx and sy of 0.5, while [0.5, 2] sets them apart.
// On false neither is written.
bool LayoutProperties::getScale(const char* key, float& sx, float& sy) {
    const json* v = take(key);
    if (!v) return false;
    if (v->is_number()) {
        sx = sy = v->get<float>();
        return true;
    }
    if (!numberPair(*v, sx, sy)) {
        typeError(key, "a number or [sx, sy]");
        return false;
    }
    return true;
}

// Fills out element by element and may stop halfway: [10, 20, 300] leaves the first two written
// and returns false. For that reason the colour getters read into a local array and build the
// colour only on success.
static bool byteList(const json& v, size_t n, unsigned char* out) {
    if (!v.is_array() || v.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!v[i].is_number() || v[i].get<double>() < 0 || v[i].get<double>() > 255) return false;
        out[i] = static_cast<unsigned char>(std::lround(v[i].get<double>()));
    }
    return true;
}

bool LayoutProperties::getColor3(const char* key, Color3B& out) {
    const json* v = take(key);
    if (!v) return false;
    unsigned char c[3];
    if (!byteList(*v, 3, c)) {
        typeError(key, "[r, g, b] from 0 to 255");
        return false;
    }
    out = Color3B(c[0], c[1], c[2]);
    return true;
}

bool LayoutProperties::getColor4(const char* key, Color4B& out) {
    const json* v = take(key);
    if (!v) return false;
    unsigned char c[4];
    if (!byteList(*v, 4, c)) {
        typeError(key, "[r, g, b, a] from 0 to 255");
        return false;
    }
    out = Color4B(c[0], c[1], c[2], c[3]);
    return true;
}

bool LayoutProperties::getRect(const char* key, Rect& out) {
    const json* v = take(key);
    if (!v) return false;
    if (!v->is_array() || v->size() != 4 || !(*v)[0].is_number() || !(*v)[1].is_number() ||
        !(*v)[2].is_number() || !(*v)[3].is_number()) {
        typeError(key, "[x, y, w, h]");
        return false;
    }
    out = Rect((*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>(), (*v)[3].get<float>());
    return true;
}

// Hands out the JSON value for a key that has more than one legal form. It counts as taken, so the
// caller must report a bad value itself.
const json* LayoutProperties::raw(const char* key) { return take(key); }

// Builds a node described inside this one, such as the background of a button. The reader is given
// the same parent size this node is measured against, not this node's own size. Null means absent,
// not an object, or not readable.
Node* LayoutProperties::getNode(const char* key, Node* parent) {
    const json* v = take(key);
    if (!v) return nullptr;
    if (!v->is_object()) {
        typeError(key, "a node object");
        return nullptr;
    }
    return m_ctx.reader->readSubNode(*v, parent, m_parentSize, m_ctx);
}

// Nodes that cannot be read are left out, so the result may be shorter than the JSON list and
// later nodes move down by one place. Callers must not match the positions with those in the file.
std::vector<Node*> LayoutProperties::getNodes(const char* key, Node* parent) {
    std::vector<Node*> out;
    const json* v = take(key);
    if (!v) return out;
    if (!v->is_array()) {
        typeError(key, "a list of node objects");
        return out;
    }
    for (const json& o : *v)
        if (Node* n = m_ctx.reader->readSubNode(o, parent, m_parentSize, m_ctx)) out.push_back(n);
    return out;
}

// The target a handler or member goes to: the owner, or the root when there is none.
static Ref* handlerTarget(LayoutProperties& props, LayoutReadContext& ctx) {
    // getString leaves this default in place when "target" is absent or not a string. An unknown
    // word is logged and then treated as "owner" too.
    std::string t = "owner";
    props.getString("target", t);
    if (t == "root") return ctx.root;
    if (t != "owner") props.error("\"target\" should be \"owner\" or \"root\"");
    return ctx.owner ? ctx.owner : ctx.root;
}

LayoutMenuHandler LayoutProperties::menuHandler() {
    std::string sel;
    if (!getString("selector", sel) || sel.empty()) {
        // A target without a selector has no effect; it is taken so that it is not reported as an
        // unknown property.
        consume("target");
        return {};
    }
    Ref* target = handlerTarget(*this, m_ctx);
    // The reader decides what the name stands for, so the result may carry a function, a target
    // with a selector, or nothing.
    return m_ctx.reader->resolveMenuHandler(target, sel, m_ctx.fileName);
}

LayoutControlHandler LayoutProperties::controlHandler() {
    std::string sel;
    int events = 0;
    // Read before the early return, so the key counts as taken even when there is no selector.
    getInt("controlEvents", events);
    if (!getString("selector", sel) || sel.empty()) {
        consume("target");
        return {};
    }
    Ref* target = handlerTarget(*this, m_ctx);
    // The cast turns a negative number into a mask with high bits set; the control button loader
    // checks the mask against the known events.
    return m_ctx.reader->resolveControlHandler(target, sel, static_cast<unsigned int>(events), m_ctx.fileName);
}

// ---- loaders

NodeLoader* NodeLoader::loader() {
    // The loader comes back autoreleased, as from the other loader() functions here. Whoever keeps
    // it must retain it, as registerNodeLoader does.
    auto* l = new NodeLoader();
    l->autorelease();
    return l;
}

// Makes an empty node with default values; the JSON is not seen until applyProperties. Each kind
// overrides this to make its own type, and its applyProperties casts back to that type.
Node* NodeLoader::createNode(Node*, LayoutReader*) { return Node::create(); }

// The common keys of every kind. A key that is absent or bad leaves the node's present value
// alone, so derived loaders can set their own defaults first. Most of them call this last, which
// lets an explicit "size" replace the size that a picture or a text gave the node.
void NodeLoader::applyProperties(Node* node, LayoutProperties& props) {
    Size size;
    if (props.getSize("size", size)) node->setContentSize(size);
    Point p;
    if (props.getPoint("anchor", p)) node->setAnchorPoint(p);
    if (props.getPosition("position", p)) node->setPosition(p);
    // Left without values on purpose of use: they are read only when getScale has filled both.
    float sx, sy;
    if (props.getScale("scale", sx, sy)) {
        node->setScaleX(sx);
        node->setScaleY(sy);
    }
    float f;
    if (props.getFloat("rotation", f)) node->setRotation(f);
    bool b;
    if (props.getBool("visible", b)) node->setVisible(b);
    if (props.getBool("ignoreAnchor", b)) node->ignoreAnchorPointForPosition(b);
    int i;
    if (props.getInt("tag", i)) node->setTag(i);
    if (props.getInt("z", i)) node->setZOrder(i);
    // Opacity and colour are taken only for nodes that support them. On any other node the two
    // keys stay unused and can be reported instead of being silently dropped.
    if (auto* rgba = dynamic_cast<RGBAProtocol*>(node)) {
        unsigned char o;
        if (props.getByte("opacity", o)) rgba->setOpacity(o);
        Color3B c;
        if (props.getColor3("color", c)) rgba->setColor(c);
    }
}

// Derived loaders override this when children belong somewhere else or need a check, as for scroll
// views and menus.
void NodeLoader::addChildNode(Node* node, Node* child) { node->addChild(child); }

LayerLoader* LayerLoader::loader() {
    auto* l = new LayerLoader();
    l->autorelease();
    return l;
}

Node* LayerLoader::createNode(Node*, LayoutReader*) { return Layer::create(); }

void LayerLoader::applyProperties(Node* node, LayoutProperties& props) {
    NodeLoader::applyProperties(node, props);
    auto* layer = dynamic_cast<Layer*>(node);
    if (!layer) return;  // the layer keys stay unused and are reported
    bool b;
    int i;
    // Priority and swallowing come before "touchEnabled", so both are already in place when
    // touches are switched on.
    if (props.getInt("touchPriority", i)) layer->setTouchPriority(i);
    if (props.getBool("swallowTouches", b)) layer->setSwallowsTouches(b);
    if (props.getBool("touchEnabled", b)) layer->setTouchEnabled(b);
    if (props.getBool("keypadEnabled", b)) layer->setKeypadEnabled(b);
}

LayerColorLoader* LayerColorLoader::loader() {
    auto* l = new LayerColorLoader();
    l->autorelease();
    return l;
}

// The namespace is needed: inside a loader the plain name createNode finds the member function and
// hides the engine's template.
Node* LayerColorLoader::createNode(Node*, LayoutReader*) { return eng::createNode<LayerColor>(); }

SpriteLoader* SpriteLoader::loader() {
    auto* l = new SpriteLoader();
    l->autorelease();
    return l;
}

Node* SpriteLoader::createNode(Node*, LayoutReader*) { return Sprite::create(); }

void SpriteLoader::applyProperties(Node* node, LayoutProperties& props) {
    // The cast guards against a loader paired with a node of another type. The sprite keys then
    // stay unused and the common ones are still applied below.
    auto* sprite = dynamic_cast<Sprite*>(node);
    if (sprite) {
        // The sheet first, then what is shown: it sets the content size, which "size" may override.
        std::string s;
        if (props.getString("plist", s)) SpriteFrameCache::shared().addSpriteFramesWithFile(s);
        // A frame name wins over "image". If both are given, "image" is never taken here and
        // remains for the unused-key report.
        if (props.getString("spriteFrame", s)) {
            if (SpriteFrame* f = SpriteFrameCache::shared().spriteFrameByName(s)) sprite->setDisplayFrame(f);
        } else if (props.getString("image", s)) {
            if (Texture2D* t = TextureCache::shared().addImage(s)) {
                // Starts as the whole texture. getRect overwrites it only with a valid "rect", so
                // a missing or malformed one shows the full picture.
                Rect r(0, 0, t->getContentSize().width, t->getContentSize().height);
                props.getRect("rect", r);
                sprite->setTexture(t);
                sprite->setTextureRect(r);
            } else {
                // Without a texture the rectangle has no use; taking it keeps a missing image from
                // also causing an unknown-property message.
                props.consume("rect");
            }
        }
        bool b;
        if (props.getBool("flipX", b)) sprite->setFlipX(b);
        if (props.getBool("flipY", b)) sprite->setFlipY(b);
    }
    NodeLoader::applyProperties(node, props);
}

ParticlePlaceholder* ParticlePlaceholder::create() { return eng::createNode<ParticlePlaceholder>(); }

ParticleSystemLoader* ParticleSystemLoader::loader() {
    auto* l = new ParticleSystemLoader();
    l->autorelease();
    return l;
}

Node* ParticleSystemLoader::createNode(Node*, LayoutReader*) { return ParticlePlaceholder::create(); }

// Only the file name is stored on the placeholder; no particle data is loaded here. The name is
// kept even if the file is missing, and the check merely makes the missing file known when the
// layout is read.
void ParticleSystemLoader::applyProperties(Node* node, LayoutProperties& props) {
    if (auto* p = dynamic_cast<ParticlePlaceholder*>(node)) {
        std::string s;
        if (props.getString("plist", s)) {
            p->setPlistFile(s);
            if (!FileUtils::shared().isFileExist(FileUtils::shared().fullPathForFilename(s)))
                logMissingResource("particle", s);
        }
    }
    NodeLoader::applyProperties(node, props);
}

// ---- pictures

// "plist" (a sheet to load first), then "spriteFrame" or "image" with an optional "rect".
// Null when none is named, or when the named one is missing (the caches log and count it).
static SpriteFrame* readPicture(LayoutProperties& props, bool& named) {
    std::string s;
    // This flag lets callers tell two null results apart: false means the layout gave no picture,
    // which is an error in the layout, and true means it named one that could not be loaded, which
    // the caches have already logged.
    named = false;
    if (props.getString("plist", s)) SpriteFrameCache::shared().addSpriteFramesWithFile(s);
    if (props.getString("spriteFrame", s)) {
        named = true;
        if (props.has("image")) {
            props.error("give \"spriteFrame\" or \"image\", not both");
            props.consume("image");
        }
        return SpriteFrameCache::shared().spriteFrameByName(s);
    }
    if (props.getString("image", s)) {
        named = true;
        Rect r;
        // Taken before the texture is checked, so a missing image does not leave "rect" behind as
        // an unknown property.
        bool hasRect = props.getRect("rect", r);
        Texture2D* t = TextureCache::shared().addImage(s);
        if (!t) return nullptr;
        if (!hasRect) r = Rect(0, 0, t->getContentSize().width, t->getContentSize().height);
        return SpriteFrame::createWithTexture(t, r);
    }
    return nullptr;
}

// A sprite for one state of a menu item: a frame name or a package image; null when none is
// named or it is missing (a missing selected or disabled picture falls back to the normal one).
static Sprite* statePicture(LayoutProperties& props, const char* frameKey, const char* imageKey) {
    std::string s;
    if (props.getString(frameKey, s)) {
        if (props.has(imageKey)) {
            props.error(std::string("give \"") + frameKey + "\" or \"" + imageKey + "\", not both");
            props.consume(imageKey);
        }
        SpriteFrame* f = SpriteFrameCache::shared().spriteFrameByName(s);
        return f ? Sprite::createWithSpriteFrame(f) : nullptr;
    }
    // The cache is asked first because a sprite must not be made for a file that cannot be loaded;
    // null makes the caller leave that state of the item unset.
    if (props.getString(imageKey, s)) return TextureCache::shared().addImage(s) ? Sprite::create(s) : nullptr;
    return nullptr;
}

// ---- labels

LabelTTFLoader* LabelTTFLoader::loader() {
    auto* l = new LabelTTFLoader();
    l->autorelease();
    return l;
}

Node* LabelTTFLoader::createNode(Node*, LayoutReader*) { return LabelTTF::create(); }

void LabelTTFLoader::applyProperties(Node* node, LayoutProperties& props) {
    if (auto* l = dynamic_cast<LabelTTF*>(node)) {
        std::string s;
        float f;
        Size d;
        if (props.getString("font", s)) l->setFontName(s);
        if (props.getFloat("fontSize", f)) {
            // A size of 0 or less is reported and the label keeps the font size it was created
            // with.
            if (f > 0) l->setFontSize(f);
            else props.error("\"fontSize\" should be more than 0");
        }
        if (props.getSize("dimensions", d)) l->setDimensions(d);
        TextHAlignment h;
        // Only the listed words are legal, and h has no value until getEnum returns true, so the
        // setter must stay inside the condition.
        if (props.getEnum("hAlign",
                          {{"left", TextHAlignment::Left}, {"center", TextHAlignment::Center},
                           {"right", TextHAlignment::Right}},
                          h))
            l->setHorizontalAlignment(h);
        TextVAlignment v;
        if (props.getEnum("vAlign",
                          {{"top", TextVAlignment::Top}, {"center", TextVAlignment::Center},
                           {"bottom", TextVAlignment::Bottom}},
                          v))
            l->setVerticalAlignment(v);
        // The text last: every setter above lays the text out again.
        if (props.getString("text", s)) l->setString(s);
    }
    NodeLoader::applyProperties(node, props);
}

LabelBMFontLoader* LabelBMFontLoader::loader() {
    auto* l = new LabelBMFontLoader();
    l->autorelease();
    return l;
}

Node* LabelBMFontLoader::createNode(Node*, LayoutReader*) { return LabelBMFont::create(); }

void LabelBMFontLoader::applyProperties(Node* node, LayoutProperties& props) {
    if (auto* l = dynamic_cast<LabelBMFont*>(node)) {
        std::string s;
        if (props.getString("fntFile", s)) l->setFntFile(s);  // a missing font is logged and counted there
        else props.error("a bitmap-font label needs \"fntFile\"");
        if (props.getString("text", s)) l->setString(s);
    }
    NodeLoader::applyProperties(node, props);
}

LabelAtlasLoader* LabelAtlasLoader::loader() {
    auto* l = new LabelAtlasLoader();
    l->autorelease();
    return l;
}

Node* LabelAtlasLoader::createNode(Node*, LayoutReader*) { return eng::createNode<LabelAtlas>(); }

// A code point, or a string of exactly one character.
static bool readStartChar(LayoutProperties& props, unsigned int& out) {
    // Both forms give the same result: 65 and "A" each start the map at code point 65. When it
    // returns false, out keeps the caller's default.
    const json* v = props.raw("startChar");
    if (!v) return false;
    // Read as a wide integer, so that huge and negative numbers fail the range test before the
    // cast. The upper bound is the last Unicode code point.
    if (v->is_number_integer() && v->get<long long>() >= 0 && v->get<long long>() <= 0x10FFFF) {
        out = static_cast<unsigned int>(v->get<long long>());
        return true;
    }
    if (v->is_string()) {
        // Counted in code points, not bytes: a single accented letter takes two bytes in UTF-8 and
        // passes, but a letter followed by a separate combining accent is two code points and is
        // refused.
        std::vector<char32_t> cps = utf8CodePoints(v->get<std::string>());
        if (cps.size() == 1) {
            out = static_cast<unsigned int>(cps[0]);
            return true;
        }
    }
    props.error("\"startChar\" should be a character code or a one-character string");
    return false;
}

void LabelAtlasLoader::applyProperties(Node* node, LayoutProperties& props) {
    if (auto* a = dynamic_cast<LabelAtlas*>(node)) {
        // All keys are read before any is judged, so an incomplete character map gives one clear
        // error and no unknown-property messages for the keys that were present.
        std::string text, file;
        int w = 0, h = 0;
        unsigned int start = '0';  // digit images are the common case
        props.getString("text", text);
        bool hasFile = props.getString("charMapFile", file);
        props.getInt("itemWidth", w);
        props.getInt("itemHeight", h);
        readStartChar(props, start);
        // Set whether or not the map is accepted, so the label has its text even when it has no
        // images to draw it with.
        a->setString(text);
        if (!hasFile || w <= 0 || h <= 0)
            props.error("a character-map label needs \"charMapFile\" and cells (\"itemWidth\", \"itemHeight\") larger than 0");
        else
            a->setCharMap(file, static_cast<unsigned int>(w), static_cast<unsigned int>(h), start);
    }
    NodeLoader::applyProperties(node, props);
}

// ---- nine-slice sprite and progress bar

Scale9SpriteLoader* Scale9SpriteLoader::loader() {
    auto* l = new Scale9SpriteLoader();
    l->autorelease();
    return l;
}

Node* Scale9SpriteLoader::createNode(Node*, LayoutReader*) { return Scale9Sprite::create(); }

void Scale9SpriteLoader::applyProperties(Node* node, LayoutProperties& props) {
    if (auto* s9 = dynamic_cast<Scale9Sprite*>(node)) {
        bool named = false;
        // The picture goes in before the insets, which are applied only if the sprite has one. The
        // error is kept for layouts that name no picture at all.
        if (SpriteFrame* f = readPicture(props, named)) s9->setSpriteFrame(f);
        else if (!named) props.error("a nine-slice sprite needs a \"spriteFrame\" or an \"image\"");
        Rect insets;
        // Insets of a missing picture mean nothing; the missing picture is already logged.
        if (props.getRect("capInsets", insets) && s9->hasPicture()) s9->setCapInsets(insets);
        Size size;
        if (props.getSize("preferredSize", size)) s9->setPreferredSize(size);
    }
    NodeLoader::applyProperties(node, props);  // "size" is the preferred size too
}

ProgressTimerLoader* ProgressTimerLoader::loader() {
    auto* l = new ProgressTimerLoader();
    l->autorelease();
    return l;
}

Node* ProgressTimerLoader::createNode(Node*, LayoutReader*) { return eng::createNode<ProgressTimer>(); }

void ProgressTimerLoader::applyProperties(Node* node, LayoutProperties& props) {
    if (auto* p = dynamic_cast<ProgressTimer*>(node)) {
        bool named = false;
        // The result has three cases: a frame that loaded, a frame that was named but is missing,
        // and none named. Only the last is a mistake in the layout's keys.
        SpriteFrame* f = readPicture(props, named);
        if (f) p->setSprite(Sprite::createWithSpriteFrame(f));
        else if (named) p->setSprite(Sprite::create());  // missing: logged, the bar shows nothing
        else props.error("a progress bar needs a \"spriteFrame\" or an \"image\" for its sprite");
        ProgressTimer::Type type;
        if (props.getEnum("type", {{"bar", ProgressTimer::Type::Bar}, {"radial", ProgressTimer::Type::Radial}}, type))
            p->setType(type);
        Point pt;
        if (props.getPoint("midpoint", pt)) p->setMidpoint(pt);
        if (props.getPoint("barChangeRate", pt)) p->setBarChangeRate(pt);
        bool b;
        if (props.getBool("reverse", b)) p->setReverseProgress(b);
        float pc;
        // Applied after the sprite, type, midpoint and direction, so the bar is fully described
        // when its fill is set.
        if (props.getFloat("percentage", pc)) p->setPercentage(pc);
    }
    NodeLoader::applyProperties(node, props);
}

// ---- menus

MenuLoader* MenuLoader::loader() {
    auto* l = new MenuLoader();
    l->autorelease();
    return l;
}

Node* MenuLoader::createNode(Node*, LayoutReader*) { return Menu::create(); }

// The position is reset before the base loader runs, so a "position" in the layout still takes
// effect and a menu without one sits at its parent's origin.
void MenuLoader::applyProperties(Node* node, LayoutProperties& props) {
    if (auto* m = dynamic_cast<Menu*>(node)) {
        // A code-made menu centres itself in the window; the layout places this one.
        m->setPosition(Point());
        bool b;
        if (props.getBool("enabled", b)) m->setEnabled(b);
    }
    LayerLoader::applyProperties(node, props);
}

// A child of another kind is reported but still added, so it is drawn as part of the menu.
void MenuLoader::addChildNode(Node* node, Node* child) {
    if (!dynamic_cast<MenuItem*>(child))
        log("error: menu \"%s\": child \"%s\" is not a menu item and takes no touches", node->getName().c_str(),
            child->getName().c_str());
    node->addChild(child);
}

MenuItemLoader* MenuItemLoader::loader() {
    auto* l = new MenuItemLoader();
    l->autorelease();
    return l;
}

Node* MenuItemLoader::createNode(Node*, LayoutReader*) { return MenuItem::create(); }

// Shared by all the item loaders below, which call it after setting up their own pictures or
// labels.
void MenuItemLoader::applyProperties(Node* node, LayoutProperties& props) {
    if (auto* item = dynamic_cast<MenuItem*>(node)) {
        LayoutMenuHandler h = props.menuHandler();
        // A resolved function is preferred; otherwise the target and selector are set. An empty
        // handler leaves the item without an action.
        if (h.callback) item->setCallback(h.callback);
        else if (h) item->setTarget(h.target, h.selector);
        bool b;
        if (props.getBool("enabled", b)) item->setEnabled(b);
    }
    NodeLoader::applyProperties(node, props);
}

MenuItemImageLoader* MenuItemImageLoader::loader() {
    auto* l = new MenuItemImageLoader();
    l->autorelease();
    return l;
}

Node* MenuItemImageLoader::createNode(Node*, LayoutReader*) { return MenuItemImage::create(); }

void MenuItemImageLoader::applyProperties(Node* node, LayoutProperties& props) {
    // Casts to the sprite item, since the three picture setters used here are its own. Any item of
    // that type can be filled by this loader.
    if (auto* item = dynamic_cast<MenuItemSprite*>(node)) {
        std::string s;
        if (props.getString("plist", s)) SpriteFrameCache::shared().addSpriteFramesWithFile(s);
        // Asked before statePicture is called, because that takes the keys. It tests whether a
        // normal picture was named, not whether it loaded; a missing file is logged by the caches.
        bool anyNamed = props.has("normalFrame") || props.has("normalImage");
        if (!anyNamed) props.error("an image item needs \"normalFrame\" or \"normalImage\"");
        if (Sprite* n = statePicture(props, "normalFrame", "normalImage")) item->setNormalImage(n);
        if (Sprite* n = statePicture(props, "selectedFrame", "selectedImage")) item->setSelectedImage(n);
        if (Sprite* n = statePicture(props, "disabledFrame", "disabledImage")) item->setDisabledImage(n);
    }
    MenuItemLoader::applyProperties(node, props);
}

MenuItemSpriteLoader* MenuItemSpriteLoader::loader() {
    auto* l = new MenuItemSpriteLoader();
    l->autorelease();
    return l;
}

// Created without pictures; they are nodes of their own and are read from the layout in
// applyProperties.
Node* MenuItemSpriteLoader::createNode(Node*, LayoutReader*) { return MenuItemSprite::create(nullptr, nullptr); }

void MenuItemSpriteLoader::applyProperties(Node* node, LayoutProperties& props) {
    if (auto* item = dynamic_cast<MenuItemSprite*>(node)) {
        if (!props.has("normal")) props.error("a sprite item needs a \"normal\" node");
        // The item is passed as the parent for reading. A null result leaves the state as it was,
        // so a broken "selected" node does not disturb "normal".
        if (Node* n = props.getNode("normal", item)) item->setNormalImage(n);
        if (Node* n = props.getNode("selected", item)) item->setSelectedImage(n);
        if (Node* n = props.getNode("disabled", item)) item->setDisabledImage(n);
    }
    MenuItemLoader::applyProperties(node, props);
}

MenuItemLabelLoader* MenuItemLabelLoader::loader() {
    auto* l = new MenuItemLabelLoader();
    l->autorelease();
    return l;
}

Node* MenuItemLabelLoader::createNode(Node*, LayoutReader*) { return MenuItemLabel::create(nullptr); }

void MenuItemLabelLoader::applyProperties(Node* node, LayoutProperties& props) {
    if (auto* item = dynamic_cast<MenuItemLabel*>(node)) {
        Node* label = nullptr;
        // Two ways to give the label: a full node under "label", or the short form with "text",
        // "font" and "fontSize". The node wins when both are present.
        if (props.has("label")) {
            if (props.has("text") || props.has("font") || props.has("fontSize")) {
                props.error("give \"label\" or \"text\" (with \"font\", \"fontSize\"), not both");
                // The short-form keys are dropped after the one message, or each would be reported
                // again as unknown.
                for (const char* k : {"text", "font", "fontSize"}) props.consume(k);
            }
            label = props.getNode("label", item);
            // The item needs something whose text can be set, so any label kind will do but a
            // plain sprite or node will not. A rejected node is not attached and the item stays
            // without a label.
            if (label && !dynamic_cast<LabelProtocol*>(label)) {
                props.error("\"label\" should be a label kind");
                label = nullptr;
            }
        } else {
            std::string text, font;
            float size = LabelTTF::kDefaultFontSize;
            props.getString("text", text);
            props.getString("font", font);
            props.getFloat("fontSize", size);
            // The short form makes a label even when "text" is missing, so code can fill it in
            // later. A size of 0 or less is replaced with the default.
            label = LabelTTF::create(text, font, size > 0 ? size : LabelTTF::kDefaultFontSize);
        }
        if (label) item->setLabel(label);
        Color3B c;
        if (props.getColor3("disabledColor", c)) item->setDisabledColor(c);
    }
    MenuItemLoader::applyProperties(node, props);
}

MenuItemToggleLoader* MenuItemToggleLoader::loader() {
    auto* l = new MenuItemToggleLoader();
    l->autorelease();
    return l;
}

Node* MenuItemToggleLoader::createNode(Node*, LayoutReader*) { return MenuItemToggle::create(); }

void MenuItemToggleLoader::applyProperties(Node* node, LayoutProperties& props) {
    if (auto* t = dynamic_cast<MenuItemToggle*>(node)) {
        for (Node* n : props.getNodes("items", t)) {
            // Nodes that are not menu items are reported by name and skipped, so the toggle holds
            // only the states it can show.
            if (auto* item = dynamic_cast<MenuItem*>(n)) t->addSubItem(item);
            else props.error("a toggle's \"items\" should be menu items; \"" + n->getName() + "\" is not");
        }
        if (t->getSubItems().empty()) props.error("a toggle item needs \"items\"");
        int i;
        if (props.getInt("selectedIndex", i)) {
            // The items must be added first, as the index is checked against those really added:
            // if one of three was skipped, the valid indices are 0 and 1. The test for a negative
            // value comes before the cast, which would turn -1 into a huge number.
            if (i >= 0 && static_cast<size_t>(i) < t->getSubItems().size()) t->setSelectedIndex(static_cast<unsigned int>(i));
            else props.error("\"selectedIndex\" " + std::to_string(i) + " is not one of the items");
        }
    }
    MenuItemLoader::applyProperties(node, props);
}

// ---- control button

namespace {

// Controls call member functions only; a handler given to the reader as a function is kept
// by this hidden child, so it lives as long as the control does.
class ControlFunctionRelay : public Node {
public:
    static ControlFunctionRelay* create(std::function<void(Ref*, unsigned int)> fn) {
        // Qualified for the same lookup reason as elsewhere: it must be the engine's template. The
        // relay is autoreleased property of nobody until the button adds it as a child.
        auto* r = eng::createNode<ControlFunctionRelay>();
        r->m_fn = std::move(fn);
        r->setVisible(false);
        return r;
    }
    // Has the signature a control expects of a member function and passes the call on. The local
    // copy keeps the function alive if the handler removes the button, and this relay with it.
    void fire(Ref* sender, unsigned int event) {
        auto fn = m_fn;
        fn(sender, event);
    }

private:
    std::function<void(Ref*, unsigned int)> m_fn;
};

// One row ties a control state to the layout keys that describe it, so the button loader can
// handle all states with the same loops.
struct StateKeys {
    ControlState state;
    const char* title;
    const char* titleColor;
    const char* background;
};

// A new state needs only a new row here. The loops below follow this order, so the normal state is
// set up before the others.
const StateKeys kButtonStates[] = {
    {ControlState::Normal, "title", "titleColor", "background"},
    {ControlState::Highlighted, "titleHighlighted", "titleColorHighlighted", "backgroundHighlighted"},
    {ControlState::Disabled, "titleDisabled", "titleColorDisabled", "backgroundDisabled"},
    {ControlState::Selected, "titleSelected", "titleColorSelected", "backgroundSelected"},
};

} // namespace

ControlButtonLoader* ControlButtonLoader::loader() {
    auto* l = new ControlButtonLoader();
    l->autorelease();
    return l;
}

Node* ControlButtonLoader::createNode(Node*, LayoutReader*) { return ControlButton::create(); }

void ControlButtonLoader::applyProperties(Node* node, LayoutProperties& props) {
    auto* b = dynamic_cast<ControlButton*>(node);
    if (!b) {
        LayerLoader::applyProperties(node, props);
        return;
    }
    // Backgrounds are nodes of their own, read with the button as parent. A state without one is
    // left unset.
    for (const StateKeys& k : kButtonStates)
        if (Node* bg = props.getNode(k.background, b)) b->setBackgroundForState(bg, k.state);

    std::string font;
    float fontSize = LabelTTF::kDefaultFontSize;
    bool hasFont = props.getString("titleFont", font);
    bool hasFontSize = props.getFloat("titleFontSize", fontSize);
    // A title label is needed when a font key or the title of any state is present. Title colours
    // alone do not create one.
    bool anyTitle = hasFont || hasFontSize;
    for (const StateKeys& k : kButtonStates) anyTitle = anyTitle || props.has(k.title);
    if (anyTitle) {
        if (fontSize <= 0) {
            props.error("\"titleFontSize\" should be more than 0");
            fontSize = LabelTTF::kDefaultFontSize;
        }
        // An existing font label is kept and changes only where the layout says so. A title label
        // of another kind is left as it is; the font keys do not apply to it.
        if (auto* l = dynamic_cast<LabelTTF*>(b->getTitleLabel())) {
            if (hasFont) l->setFontName(font);
            if (hasFontSize) l->setFontSize(fontSize);
        } else if (!b->getTitleLabel()) {
            // Created empty: the text of each state is given to the button in the loop that
            // follows, and the button decides which one to show.
            b->setTitleLabel(LabelTTF::create(std::string(), font, fontSize));
        }
    }
    for (const StateKeys& k : kButtonStates) {
        std::string title;
        if (props.getString(k.title, title)) b->setTitleForState(title, k.state);
        Color3B c;
        if (props.getColor3(k.titleColor, c)) b->setTitleColorForState(c, k.state);
    }

    // The button's size follows its preferred size (or its background): "size" is taken as
    // the preferred size rather than set directly, which the next layout pass would undo.
    Size preferred;
    bool hasPreferred = props.getSize("preferredSize", preferred);
    Size size;
    // Taken even when "preferredSize" already won, because NodeLoader would otherwise find "size"
    // and set the content size directly.
    if (props.getSize("size", size)) {
        if (hasPreferred) props.error("give \"preferredSize\" or \"size\", not both");
        else preferred = size, hasPreferred = true;
    }
    if (hasPreferred) b->setPreferredSize(preferred);
    bool flag;
    if (props.getBool("zoomOnTouchDown", flag)) b->setZoomOnTouchDown(flag);
    if (props.getBool("selected", flag)) b->setSelected(flag);
    // Only read here and applied at the very end. The variable must not be reused in between, as
    // it carries the value across the base loader.
    bool hasEnabled = props.getBool("enabled", flag);

    // Asked before controlHandler takes the key. It separates a layout that gave no mask, which
    // gets the default event, from one that gave an unusable mask, which is an error.
    bool hasEvents = props.has("controlEvents");
    LayoutControlHandler h = props.controlHandler();
    if (hasEvents && (h.events == 0 || (h.events & ~ControlEvent::AllEvents))) {
        props.error("\"controlEvents\" should be a mask of control events (1 to " +
                    std::to_string(ControlEvent::AllEvents) + ")");
        // Unknown bits are dropped and the known ones still count, so a mask with one stray bit
        // keeps working for the valid events.
        h.events &= ControlEvent::AllEvents;
    }
    // A button without "controlEvents" reports the usual press: touch up inside.
    unsigned int events = hasEvents ? h.events : static_cast<unsigned int>(ControlEvent::TouchUpInside);
    if (h.callback) {
        // A control can call only a target's member function, so a plain function needs this
        // go-between. Adding it as a child ties its life to the button; without that nothing would
        // keep it alive after the layout is read.
        auto* relay = ControlFunctionRelay::create(h.callback);
        b->addChild(relay);
        b->addTargetWithActionForControlEvents(relay, ENG_CONTROL(ControlFunctionRelay::fire), events);
    } else if (h) {
        b->addTargetWithActionForControlEvents(h.target, h.selector, events);
    }

    LayerLoader::applyProperties(node, props);
    // Comes after every other property, so the button is complete when its enabled state is set.
    if (hasEnabled) b->setEnabled(flag);
}

// ---- scroll view

ScrollViewLoader* ScrollViewLoader::loader() {
    auto* l = new ScrollViewLoader();
    l->autorelease();
    return l;
}

Node* ScrollViewLoader::createNode(Node*, LayoutReader*) { return ScrollView::create(Size()); }

void ScrollViewLoader::applyProperties(Node* node, LayoutProperties& props) {
    auto* v = dynamic_cast<ScrollView*>(node);
    if (!v) {
        LayerLoader::applyProperties(node, props);
        return;
    }
    // A scroll view's own box is its view; its content size is the container's. So "size"
    // here is the view size, taken before the base loader would give it to the container.
    Size view;
    bool hasView = props.getSize("viewSize", view);
    Size size;
    // "viewSize" wins if both are given. "size" is taken in either case, which hides it from
    // NodeLoader.
    if (props.getSize("size", size)) {
        if (hasView) props.error("give \"viewSize\" or \"size\", not both");
        else view = size, hasView = true;
    }
    if (hasView) v->setViewSize(view);
    Size content;
    // Without "contentSize" the content is made as large as the view, so a view of 300 by 200
    // starts with content of 300 by 200. A percentage here is of the parent's size, not of the
    // view's.
    if (props.getSize("contentSize", content)) v->setContentSize(content);
    else if (hasView) v->setContentSize(view);
    ScrollDirection dir;
    if (props.getEnum("direction",
                      {{"horizontal", ScrollDirection::Horizontal}, {"vertical", ScrollDirection::Vertical},
                       {"both", ScrollDirection::Both}},
                      dir))
        v->setDirection(dir);
    bool b;
    if (props.getBool("bounceable", b)) v->setBounceable(b);
    // The view's own switch: it also ends a drag in progress.
    if (props.getBool("touchEnabled", b)) v->setTouchEnabled(b);
    Point offset;
    // Read now but applied after the base loader, when the view size, content size, direction and
    // common properties are all in place.
    bool hasOffset = props.getPoint("contentOffset", offset);
    LayerLoader::applyProperties(node, props);
    if (hasOffset) v->setContentOffset(offset);
}

// Children belong in the container, because that is the part that moves when the view scrolls. A
// node that is not a scroll view, or has no container, takes them itself.
Node* ScrollViewLoader::childParent(Node* node) {
    auto* v = dynamic_cast<ScrollView*>(node);
    return v && v->getContainer() ? v->getContainer() : node;
}

void ScrollViewLoader::addChildNode(Node* node, Node* child) { childParent(node)->addChild(child); }

// ---- edit box

EditBoxLoader* EditBoxLoader::loader() {
    auto* l = new EditBoxLoader();
    l->autorelease();
    return l;
}

// Starts with no size and no background; both come from the layout.
Node* EditBoxLoader::createNode(Node*, LayoutReader*) { return EditBox::create(Size(), nullptr); }

void EditBoxLoader::applyProperties(Node* node, LayoutProperties& props) {
    if (auto* e = dynamic_cast<EditBox*>(node)) {
        // Handled before the other keys because it initialises the box. The base loader at the end
        // can then still apply an explicit "size" over the one taken from the background.
        if (Node* bg = props.getNode("background", e)) {
            // Sized to the box; a box without "size" takes the background's.
            if (e->getBackground()) props.error("the edit box already has a background");
            else e->initWithSizeAndBackground(bg->getContentSize(), bg);
        }
        std::string s;
        float f;
        int i;
        Color3B c;
        if (props.getString("text", s)) e->setText(s);
        if (props.getString("placeholder", s)) e->setPlaceHolder(s);
        if (props.getString("font", s)) e->setFontName(s);
        if (props.getFloat("fontSize", f)) e->setFontSize(f);
        if (props.getColor3("fontColor", c)) e->setFontColor(c);
        // The setter wants a name and a size together, so the current size is passed back to
        // change the name alone. "placeholderFontSize" follows and can replace it.
        if (props.getString("placeholderFont", s)) e->setPlaceholderFont(s, e->getPlaceholderFontSize());
        if (props.getFloat("placeholderFontSize", f)) e->setPlaceholderFontSize(f);
        if (props.getColor3("placeholderFontColor", c)) e->setPlaceholderFontColor(c);
        if (props.getInt("maxLength", i)) e->setMaxLength(i);
        EditBoxInputMode mode;
        if (props.getEnum("inputMode",
                          {{"any", EditBoxInputMode::Any}, {"emailAddress", EditBoxInputMode::EmailAddress},
                           {"numeric", EditBoxInputMode::Numeric}, {"phoneNumber", EditBoxInputMode::PhoneNumber},
                           {"url", EditBoxInputMode::Url}, {"decimal", EditBoxInputMode::Decimal},
                           {"singleLine", EditBoxInputMode::SingleLine}},
                          mode))
            e->setInputMode(mode);
        EditBoxInputFlag flag;
        if (props.getEnum("inputFlag",
                          {{"none", EditBoxInputFlag::None}, {"password", EditBoxInputFlag::Password},
                           {"sensitive", EditBoxInputFlag::Sensitive},
                           {"initialCapsWord", EditBoxInputFlag::InitialCapsWord},
                           {"initialCapsSentence", EditBoxInputFlag::InitialCapsSentence},
                           {"initialCapsAllCharacters", EditBoxInputFlag::InitialCapsAllCharacters}},
                          flag))
            e->setInputFlag(flag);
        KeyboardReturnType ret;
        if (props.getEnum("returnType",
                          {{"default", KeyboardReturnType::Default}, {"done", KeyboardReturnType::Done},
                           {"send", KeyboardReturnType::Send}, {"search", KeyboardReturnType::Search},
                           {"go", KeyboardReturnType::Go}},
                          ret))
            e->setReturnType(ret);
        // Read here because this loader goes straight to NodeLoader, which does not know the touch
        // keys that LayerLoader handles.
        if (props.getInt("touchPriority", i)) e->setTouchPriority(i);
        bool b;
        if (props.getBool("enabled", b)) e->setEnabled(b);
    }
    NodeLoader::applyProperties(node, props);  // "size" sizes the box and its background
}

// ---- library

NodeLoaderLibrary* NodeLoaderLibrary::library() {
    auto* l = new NodeLoaderLibrary();
    l->autorelease();
    return l;
}

// The result is autoreleased in spite of the "new" in the name, so a caller that keeps it must
// retain it.
NodeLoaderLibrary* NodeLoaderLibrary::newDefaultLibrary() {
    NodeLoaderLibrary* l = library();
    l->registerDefaultNodeLoaders();
    return l;
}

NodeLoaderLibrary::~NodeLoaderLibrary() {
    // Gives back the one reference that registerNodeLoader took for each entry.
    for (auto& kv : m_loaders) kv.second->release();
}

// One line per engine kind.
void NodeLoaderLibrary::registerDefaultNodeLoaders() {
    registerNodeLoader("Node", NodeLoader::loader());
    registerNodeLoader("Layer", LayerLoader::loader());
    registerNodeLoader("LayerColor", LayerColorLoader::loader());
    registerNodeLoader("Sprite", SpriteLoader::loader());
    registerNodeLoader("ParticleSystem", ParticleSystemLoader::loader());
    registerNodeLoader("LabelTTF", LabelTTFLoader::loader());
    registerNodeLoader("LabelBMFont", LabelBMFontLoader::loader());
    registerNodeLoader("LabelAtlas", LabelAtlasLoader::loader());
    registerNodeLoader("Scale9Sprite", Scale9SpriteLoader::loader());
    registerNodeLoader("ProgressTimer", ProgressTimerLoader::loader());
    registerNodeLoader("Menu", MenuLoader::loader());
    registerNodeLoader("MenuItem", MenuItemLoader::loader());
    registerNodeLoader("MenuItemImage", MenuItemImageLoader::loader());
    registerNodeLoader("MenuItemSprite", MenuItemSpriteLoader::loader());
    registerNodeLoader("MenuItemLabel", MenuItemLabelLoader::loader());
    registerNodeLoader("MenuItemToggle", MenuItemToggleLoader::loader());
    registerNodeLoader("ControlButton", ControlButtonLoader::loader());
    registerNodeLoader("ScrollView", ScrollViewLoader::loader());
    registerNodeLoader("EditBox", EditBoxLoader::loader());
}

// Binds a kind name to a loader, replacing the earlier one, so a game can register its own loader
// under a built-in name such as "Sprite". A null loader is ignored and leaves the present entry in
// place.
void NodeLoaderLibrary::registerNodeLoader(const std::string& className, NodeLoader* loader) {
    if (!loader) return;
    // Retained before the old entry is released: if the same loader is registered again under its
    // name, releasing first could destroy it.
    loader->retain();
    auto it = m_loaders.find(className);
    if (it != m_loaders.end()) {
        it->second->release();
        it->second = loader;
    } else {
        m_loaders[className] = loader;
    }
}

// After this the name is unknown to the library. The loader is destroyed here if the library held
// its last reference; an unknown name is ignored.
void NodeLoaderLibrary::unregisterNodeLoader(const std::string& className) {
    auto it = m_loaders.find(className);
    if (it == m_loaders.end()) return;
    it->second->release();
    m_loaders.erase(it);
}

// Returns the library's own pointer without adding a reference, so it may die when the name is
// replaced or removed. Null means that no loader is registered for the kind.
NodeLoader* NodeLoaderLibrary::getNodeLoader(const std::string& className) const {
    auto it = m_loaders.find(className);
    return it == m_loaders.end() ? nullptr : it->second;
}

} // namespace eng
