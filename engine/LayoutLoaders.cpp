#include "LayoutLoaders.h"
#include "LayoutReader.h"
#include "FileUtils.h"
#include "Log.h"
#include <nlohmann/json.hpp>
#include <cmath>
#include <cstring>

namespace eng {

using json = nlohmann::json;

// ---- handlers

void LayoutMenuHandler::invoke(Ref* sender) const {
    if (callback) {
        auto fn = callback;
        fn(sender);
    } else if (target && selector) {
        RefGuard keep(target);
        (target->*selector)(sender);
    }
}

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
    m_entries.reserve(object.size());
    for (auto it = object.begin(); it != object.end(); ++it) m_entries.push_back({&it.key(), &it.value(), false});
}

// Most keys asked for are absent: compare lengths before bytes.
static bool sameKey(const std::string& k, const char* key, size_t len) {
    return k.size() == len && std::memcmp(k.data(), key, len) == 0;
}

const json* LayoutProperties::find(const char* key) const {
    size_t len = std::strlen(key);
    for (const Entry& e : m_entries)
        if (sameKey(*e.key, key, len)) return e.value;
    return nullptr;
}

const json* LayoutProperties::take(const char* key) {
    size_t len = std::strlen(key);
    for (Entry& e : m_entries)
        if (sameKey(*e.key, key, len)) {
            e.used = true;
            return e.value;
        }
    return nullptr;
}

bool LayoutProperties::has(const char* key) const { return find(key) != nullptr; }

LayoutReader* LayoutProperties::reader() const { return m_ctx.reader; }
const std::string& LayoutProperties::fileName() const { return m_ctx.fileName; }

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

void LayoutProperties::reportUnused(const char* kindName) const {
    for (const Entry& e : m_entries)
        if (!e.used) error("unknown property \"" + *e.key + "\" for " + kindName);
}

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
    std::string mode = (rel != v.end() && rel->is_string()) ? rel->get<std::string>() : "points";
    if (mode == "points") out = Point(px, py);
    else if (mode == "percent") out = Point(parent.width * px / 100.0f, parent.height * py / 100.0f);
    else if (mode == "parentSize") out = Point(parent.width - px, parent.height - py);
    else if (mode == "topLeft") out = Point(px, parent.height - py);
    else if (mode == "bottomRight") out = Point(parent.width - px, py);
    else {
        err = "has an unknown \"relative\" mode \"" + mode + "\"";
        return false;
    }
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it.key() != "x" && it.key() != "y" && it.key() != "relative") {
            err = "has an unknown key \"" + it.key() + "\"";
            return false;
        }
    return true;
}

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

const json* LayoutProperties::raw(const char* key) { return take(key); }

// The target a handler or member goes to: the owner, or the root when there is none.
static Ref* handlerTarget(LayoutProperties& props, LayoutReadContext& ctx) {
    std::string t = "owner";
    props.getString("target", t);
    if (t == "root") return ctx.root;
    if (t != "owner") props.error("\"target\" should be \"owner\" or \"root\"");
    return ctx.owner ? ctx.owner : ctx.root;
}

LayoutMenuHandler LayoutProperties::menuHandler() {
    std::string sel;
    if (!getString("selector", sel) || sel.empty()) {
        consume("target");
        return {};
    }
    Ref* target = handlerTarget(*this, m_ctx);
    return m_ctx.reader->resolveMenuHandler(target, sel, m_ctx.fileName);
}

LayoutControlHandler LayoutProperties::controlHandler() {
    std::string sel;
    int events = 0;
    getInt("controlEvents", events);
    if (!getString("selector", sel) || sel.empty()) {
        consume("target");
        return {};
    }
    Ref* target = handlerTarget(*this, m_ctx);
    return m_ctx.reader->resolveControlHandler(target, sel, static_cast<unsigned int>(events), m_ctx.fileName);
}

// ---- loaders

NodeLoader* NodeLoader::loader() {
    auto* l = new NodeLoader();
    l->autorelease();
    return l;
}

Node* NodeLoader::createNode(Node*, LayoutReader*) { return Node::create(); }

void NodeLoader::applyProperties(Node* node, LayoutProperties& props) {
    Size size;
    if (props.getSize("size", size)) node->setContentSize(size);
    Point p;
    if (props.getPoint("anchor", p)) node->setAnchorPoint(p);
    if (props.getPosition("position", p)) node->setPosition(p);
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
    if (auto* rgba = dynamic_cast<RGBAProtocol*>(node)) {
        unsigned char o;
        if (props.getByte("opacity", o)) rgba->setOpacity(o);
        Color3B c;
        if (props.getColor3("color", c)) rgba->setColor(c);
    }
}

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

Node* LayerColorLoader::createNode(Node*, LayoutReader*) { return eng::createNode<LayerColor>(); }

SpriteLoader* SpriteLoader::loader() {
    auto* l = new SpriteLoader();
    l->autorelease();
    return l;
}

Node* SpriteLoader::createNode(Node*, LayoutReader*) { return Sprite::create(); }

void SpriteLoader::applyProperties(Node* node, LayoutProperties& props) {
    auto* sprite = dynamic_cast<Sprite*>(node);
    if (sprite) {
        // The sheet first, then what is shown: it sets the content size, which "size" may override.
        std::string s;
        if (props.getString("plist", s)) SpriteFrameCache::shared().addSpriteFramesWithFile(s);
        if (props.getString("spriteFrame", s)) {
            if (SpriteFrame* f = SpriteFrameCache::shared().spriteFrameByName(s)) sprite->setDisplayFrame(f);
        } else if (props.getString("image", s)) {
            if (Texture2D* t = TextureCache::shared().addImage(s)) {
                Rect r(0, 0, t->getContentSize().width, t->getContentSize().height);
                props.getRect("rect", r);
                sprite->setTexture(t);
                sprite->setTextureRect(r);
            } else {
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

// ---- library

NodeLoaderLibrary* NodeLoaderLibrary::library() {
    auto* l = new NodeLoaderLibrary();
    l->autorelease();
    return l;
}

NodeLoaderLibrary* NodeLoaderLibrary::newDefaultLibrary() {
    NodeLoaderLibrary* l = library();
    l->registerDefaultNodeLoaders();
    return l;
}

NodeLoaderLibrary::~NodeLoaderLibrary() {
    for (auto& kv : m_loaders) kv.second->release();
}

// One line per engine kind.
void NodeLoaderLibrary::registerDefaultNodeLoaders() {
    registerNodeLoader("Node", NodeLoader::loader());
    registerNodeLoader("Layer", LayerLoader::loader());
    registerNodeLoader("LayerColor", LayerColorLoader::loader());
    registerNodeLoader("Sprite", SpriteLoader::loader());
    registerNodeLoader("ParticleSystem", ParticleSystemLoader::loader());
}

void NodeLoaderLibrary::registerNodeLoader(const std::string& className, NodeLoader* loader) {
    if (!loader) return;
    loader->retain();
    auto it = m_loaders.find(className);
    if (it != m_loaders.end()) {
        it->second->release();
        it->second = loader;
    } else {
        m_loaders[className] = loader;
    }
}

void NodeLoaderLibrary::unregisterNodeLoader(const std::string& className) {
    auto it = m_loaders.find(className);
    if (it == m_loaders.end()) return;
    it->second->release();
    m_loaders.erase(it);
}

NodeLoader* NodeLoaderLibrary::getNodeLoader(const std::string& className) const {
    auto it = m_loaders.find(className);
    return it == m_loaders.end() ? nullptr : it->second;
}

} // namespace eng
