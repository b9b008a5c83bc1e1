/*
 * Turns a JSON layout file into a live node tree with its timelines. A public read goes to
 * readDocument, which takes the parsed file from a process-wide cache, loads its sprite sheets and
 * has readNode build the nodes depth first; a node that names another file goes back through
 * readDocument. LayoutReadContext carries one file's owner, root, names and ids down that
 * recursion, and the timelines are bound through it once the tree stands. The reader holds the
 * animation manager of each file built and a stack of files in progress; an outermost read first
 * drops the managers of the read before it.
 */
#include "LayoutReader.h"
#include "Director.h"
#include "FileUtils.h"
#include "JsonScan.h"
#include "Log.h"
#include <nlohmann/json.hpp>
#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <iterator>
#include <list>
#include <memory>
#include <sys/stat.h>

namespace eng {

using json = nlohmann::json;

// ---- parsed files

namespace {

// One parsed file with the stamp (mtime in nanoseconds, and size) that decides whether the copy
// still matches the disk. It is shared by pointer, so a read in progress keeps its tree even if
// the cache evicts or purges the entry.
struct Document {
    std::string path;
    long long mtime = 0;
    long long size = 0;
    json root;
    std::string parseError;
};

// Screens read the same few files again and again (the busy indicator on every request,
// toasts, guide arrows), so parsed files are kept: the game has fewer than this many.
constexpr size_t kCachedFiles = 128;
// Ordered by last use, newest first. A path appears once at most, because loadDocument removes a
// stale entry before it adds the new one.
std::list<std::shared_ptr<Document>>& cache() {
    static std::list<std::shared_ptr<Document>> c;
    return c;
}

bool fileStamp(const std::string& path, long long& mtime, long long& size) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // Whole seconds and nanoseconds become one number: 5 s and 20 ns give 5000000020. Two writes
    // within the same second can thus still be told apart where the file system records it.
    mtime = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    size = static_cast<long long>(st.st_size);
    return true;
}

// Null when the file does not exist; a document with a parse error when it is not JSON.
std::shared_ptr<Document> loadDocument(const std::string& path) {
    long long mtime = 0, size = 0;
    // The stamp is taken before the text is read. If the file changes in between, the newer text
    // is kept under the older stamp, and the next load sees a mismatch and parses again.
    if (!fileStamp(path, mtime, size)) return nullptr;
    auto& c = cache();
    for (auto it = c.begin(); it != c.end(); ++it) {
        if ((*it)->path != path) continue;
        if ((*it)->mtime == mtime && (*it)->size == size) {
            // Splicing moves the entry to the front without copying it, which keeps the list in
            // order of use.
            c.splice(c.begin(), c, it);
            return c.front();
        }
        // The stale copy goes before the new one is read, so a failed read or parse leaves no
        // entry for this path. The erased iterator must not be advanced, hence the break.
        c.erase(it);
        break;
    }
    std::string text;
    if (!FileUtils::shared().readFile(path, text)) return nullptr;
    auto doc = std::make_shared<Document>();
    doc->path = path;
    doc->mtime = mtime;
    doc->size = size;
    // A document that failed to parse is returned for its message but not cached, so each later
    // request parses the file again.
    if (!json_scan::readTree(text, doc->root, &doc->parseError)) return doc;
    c.push_front(doc);
    // The back is the entry unused for longest: adding a 129th document drops that one.
    if (c.size() > kCachedFiles) c.pop_back();
    return doc;
}

// The order must match the enum in readNode, which uses it to index the values it takes out; the
// assertion there checks the count, not the order.
const char* kNodeKeys[] = {"class", "kind", "name", "assignTo", "id", "children", "file", "fileOwner"};
// Serves the check for unknown keys in readDocument. A new top-level key has to be added here too,
// or every file using it logs an error.
const char* kFileKeys[] = {"root", "plists", "sequences", "autoPlay"};

} // namespace

void LayoutReader::purgeCachedFiles() { cache().clear(); }

// True means that the file parsed as JSON. Whether it has a usable "root" is checked later, in
// readDocument.
bool LayoutReader::preloadFile(const std::string& fileName) {
    std::shared_ptr<Document> doc = loadDocument(FileUtils::shared().fullPathForFilename(fileName));
    return doc && doc->parseError.empty();
}

// Compares stamps without parsing, and leaves the order of the cache as it is, so asking does not
// count as a use.
bool LayoutReader::isFileCached(const std::string& fileName) {
    const std::string path = FileUtils::shared().fullPathForFilename(fileName);
    long long mtime = 0, size = 0;
    if (!fileStamp(path, mtime, size)) return false;
    for (const auto& doc : cache())
        if (doc->path == path) return doc->mtime == mtime && doc->size == size && doc->parseError.empty();
    return false;
}

// ---- reader

LayoutReader* LayoutReader::create(NodeLoaderLibrary* library, Ref* defaultOwner) {
    auto* r = new LayoutReader(library, defaultOwner);
    r->autorelease();
    return r;
}

LayoutReader::LayoutReader(NodeLoaderLibrary* library, Ref* defaultOwner)
    : m_library(library), m_defaultOwner(defaultOwner) {
    // Either branch leaves the reader with one reference to the library, its own new one or a
    // retained one, which the destructor gives back.
    if (!m_library) {
        m_library = new NodeLoaderLibrary();
        m_library->registerDefaultNodeLoaders();
    } else {
        m_library->retain();
    }
}

LayoutReader::~LayoutReader() {
    clearManagers();
    if (m_empty) m_empty->release();
    m_library->release();
}

void LayoutReader::clearManagers() {
    // Released last to first: a nested file's manager may hold nodes of the main one.
    auto managers = std::move(m_managers);
    // The list is emptied before any release, so code that runs as nodes die and asks this reader
    // for a manager finds none instead of a released one. The explicit clear is needed because a
    // moved-from vector has no guaranteed content.
    m_managers.clear();
    for (auto it = managers.rbegin(); it != managers.rend(); ++it) it->second->release();
}

LayoutAnimationManager* LayoutReader::getAnimationManager() {
    if (!m_managers.empty()) return m_managers.front().second;
    // Made on first need and kept until the destructor, so repeated calls before a read get the
    // same object.
    if (!m_empty) m_empty = new LayoutAnimationManager(nullptr, std::string());
    return m_empty;
}

LayoutAnimationManager* LayoutReader::getAnimationManagerForNode(Node* root) const {
    for (auto& m : m_managers)
        if (m.first == root) return m.second;
    return nullptr;
}

void LayoutReader::setMenuHandler(const std::string& selector, std::function<void(Ref*)> fn) {
    // An empty function removes the entry, which lets the selector fall through to the target's
    // resolver again.
    if (fn) m_menuFns[selector] = std::move(fn);
    else m_menuFns.erase(selector);
}

void LayoutReader::setControlHandler(const std::string& selector, std::function<void(Ref*, unsigned int)> fn) {
    if (fn) m_controlFns[selector] = std::move(fn);
    else m_controlFns.erase(selector);
}

// Registered functions win over the target's resolver, and such a handler carries just the
// callback, with no target or selector. A null target or one that is no LayoutSelectorResolver
// ends in the log line and an empty handler.
LayoutMenuHandler LayoutReader::resolveMenuHandler(Ref* target, const std::string& selector,
                                                   const std::string& fileName) {
    LayoutMenuHandler h;
    auto it = m_menuFns.find(selector);
    if (it != m_menuFns.end()) {
        h.callback = it->second;
        return h;
    }
    if (auto* r = dynamic_cast<LayoutSelectorResolver*>(target)) {
        if (SEL_MenuHandler s = r->onResolveMenuSelector(target, selector.c_str())) {
            h.target = target;
            h.selector = s;
            return h;
        }
    }
    log("layout %s: nothing handles menu selector \"%s\"", fileName.c_str(), selector.c_str());
    return h;
}

LayoutControlHandler LayoutReader::resolveControlHandler(Ref* target, const std::string& selector,
                                                         unsigned int events, const std::string& fileName) {
    LayoutControlHandler h;
    // Set before the lookup, so the event mask is in the result whichever way it ends.
    h.events = events;
    auto it = m_controlFns.find(selector);
    if (it != m_controlFns.end()) {
        h.callback = it->second;
        return h;
    }
    if (auto* r = dynamic_cast<LayoutSelectorResolver*>(target)) {
        if (SEL_ControlHandler s = r->onResolveControlSelector(target, selector.c_str())) {
            h.target = target;
            h.selector = s;
            return h;
        }
    }
    log("layout %s: nothing handles control selector \"%s\"", fileName.c_str(), selector.c_str());
    return h;
}

Node* LayoutReader::readNodeGraphFromFile(const std::string& fileName) {
    return readNodeGraphFromFile(fileName, m_defaultOwner);
}

Node* LayoutReader::readNodeGraphFromFile(const std::string& fileName, Ref* owner) {
    return readNodeGraphFromFile(fileName, owner, Director::shared()->getWinSize());
}

Node* LayoutReader::readNodeGraphFromFile(const std::string& fileName, Ref* owner, const Size& parentSize) {
    // Listeners and assigners run during the read and may let go of this reader; the guard holds
    // it until the read returns.
    RefGuard self(this);
    // A read started by a listener during another read is a nested file of that read.
    bool outermost = m_fileStack.empty();
    if (outermost) clearManagers();
    size_t first = m_managers.size();
    Node* root = readDocument(fileName, owner, parentSize).root;
    // The main file's manager is read last (after its nested files): put it first.
    if (outermost && root && m_managers.size() > first)
        std::rotate(m_managers.begin() + static_cast<long>(first), m_managers.end() - 1, m_managers.end());
    return root;
}

LayoutReader::ReadResult LayoutReader::readDocument(const std::string& fileName, Ref* owner,
                                                    const Size& parentSize) {
    // Names are compared as written, so a cycle that spells one file in two ways is stopped by the
    // depth limit instead: with 17 files on the stack, the next is refused.
    if (std::find(m_fileStack.begin(), m_fileStack.end(), fileName) != m_fileStack.end() || m_fileStack.size() > 16) {
        log("error: layout %s includes itself", fileName.c_str());
        return {};
    }
    std::shared_ptr<Document> doc = loadDocument(FileUtils::shared().fullPathForFilename(fileName));
    if (!doc) {
        logMissingResource("layout", fileName);
        return {};
    }
    const json& d = doc->root;
    if (!doc->parseError.empty() || !d.is_object() || !d.contains("root") || !d["root"].is_object()) {
        log("error: unreadable layout %s%s%s", fileName.c_str(), doc->parseError.empty() ? "" : ": ",
            doc->parseError.c_str());
        logMissingResource("layout", fileName);
        return {};
    }
    for (auto it = d.begin(); it != d.end(); ++it)
        if (std::find(std::begin(kFileKeys), std::end(kFileKeys), it.key()) == std::end(kFileKeys))
            log("error: layout %s: unknown key \"%s\"", fileName.c_str(), it.key().c_str());

    // The name stays on the stack until this function returns by any path, including through the
    // root's onNodeLoaded. A read started there therefore counts as nested and does not clear the
    // managers.
    m_fileStack.push_back(fileName);
    struct Pop {
        std::vector<std::string>& s;
        ~Pop() { s.pop_back(); }
    } pop{m_fileStack};
    RefGuard keepOwner(owner);

    auto plists = d.find("plists");
    if (plists != d.end()) {
        if (!plists->is_array()) log("error: layout %s: \"plists\" should be a list of sheet names", fileName.c_str());
        else
            for (const json& p : *plists)
                if (p.is_string()) SpriteFrameCache::shared().addSpriteFramesWithFile(p.get<std::string>());
    }

    auto seqs = d.find("sequences");
    LayoutReadContext ctx;
    ctx.reader = this;
    ctx.fileName = fileName;
    ctx.owner = owner;
    // Names are needed just to resolve timeline tracks, so a file without sequences skips
    // recording them.
    ctx.recordNames = seqs != d.end();
    NodeLoader* loader = nullptr;
    Node* root = readNode(d["root"], nullptr, parentSize, ctx, true, &loader);
    if (!root) return {};

    auto* manager = new LayoutAnimationManager(root, fileName);
    // The list takes over the reference from new, and clearManagers releases it.
    m_managers.emplace_back(root, manager);
    // Runs after the whole tree is built, so a track may refer to any node of the file. The lookup
    // captures ctx by reference and must not be used after this function returns.
    if (seqs != d.end()) manager->loadSequences(*seqs, [&](const std::string& ref) { return findForTimeline(ref, ctx); });
    auto autoPlay = d.find("autoPlay");
    if (autoPlay != d.end()) {
        if (!autoPlay->is_string()) {
            log("error: layout %s: \"autoPlay\" should be a sequence name", fileName.c_str());
        } else {
            manager->setAutoPlaySequenceName(autoPlay->get<std::string>());
            manager->runAnimationsForSequenceNamed(autoPlay->get<std::string>());
        }
    }
    if (auto* l = dynamic_cast<LayoutNodeLoadedListener*>(root)) l->onNodeLoaded(root, loader);
    return {root, loader};
}

// A node's own text key: empty when absent, logged and empty when it is no text.
static const std::string& stringKey(const json* v, const char* key, LayoutProperties& props) {
    static const std::string none;
    if (!v) return none;
    if (!v->is_string()) {
        props.error(std::string("\"") + key + "\" should be a string");
        return none;
    }
    return v->get_ref<const std::string&>();
}

Node* LayoutReader::readNestedFile(const json* fo, const std::string& file, const Size& parentSize,
                                   LayoutReadContext& ctx, NodeLoader** loaderOut) {
    // The same target as this file's members: its owner, or its root when it has none.
    Ref* owner = ctx.owner ? ctx.owner : ctx.root;
    if (fo) {
        // A value that is not a string becomes an empty mode, which is logged like an unknown word
        // and leaves the default owner in place.
        std::string mode = fo->is_string() ? fo->get<std::string>() : std::string();
        if (mode == "root") owner = ctx.root;
        else if (mode == "none") owner = nullptr;
        else if (mode != "owner")
            log("error: layout %s: \"fileOwner\" should be \"owner\", \"root\" or \"none\"", ctx.fileName.c_str());
    }
    ReadResult r = readDocument(file, owner, parentSize);
    *loaderOut = r.loader;
    return r.root;
}

Node* LayoutReader::readNode(const json& obj, Node* parent, const Size& parentSize, LayoutReadContext& ctx,
                             bool isRoot, NodeLoader** loaderOut) {
    if (!obj.is_object()) {
        log("error: layout %s: a node should be an object", ctx.fileName.c_str());
        return nullptr;
    }
    LayoutProperties props(obj, ctx, parent, parentSize);
    // The node's own keys, taken before any loader looks.
    enum { kClass, kKind, kName, kAssignTo, kId, kChildren, kFile, kFileOwner, kOwnKeys };
    static_assert(std::size(kNodeKeys) == kOwnKeys, "one slot a key");
    const json* own[kOwnKeys];
    for (int k = 0; k < kOwnKeys; ++k) own[k] = props.raw(kNodeKeys[k]);
    const std::string& name = stringKey(own[kName], "name", props);
    const std::string& cls = stringKey(own[kClass], "class", props);
    const std::string& kind = stringKey(own[kKind], "kind", props);
    const std::string& file = stringKey(own[kFile], "file", props);
    // The label is the quoted name, else the file, else the class or kind in angle brackets: an
    // unnamed node of kind "Sprite" shows as <Sprite>.
    props.setNodeLabel(!name.empty() ? "\"" + name + "\"" : !file.empty() ? "<" + file + ">" : "<" + (cls.empty() ? kind : cls) + ">");

    Node* node = nullptr;
    NodeLoader* loader = nullptr;
    bool nested = !file.empty();
    if (nested) {
        if (!cls.empty() || !kind.empty()) props.error("a nested file's node takes its class from the file");
        node = readNestedFile(own[kFileOwner], file, parentSize, ctx, &loader);
        if (!node) return nullptr;
    } else {
        if (!cls.empty()) loader = m_library->getNodeLoader(cls);
        if (!loader) {
            // Picks the fallback. An unregistered class with kind "Layer" is made as Layer; one
            // with no kind leaves base empty and is made as Node, with just the class error
            // logged. With neither key, base is "Node" and nothing is logged.
            std::string base = !kind.empty() ? kind : cls.empty() ? std::string("Node") : std::string();
            if (!cls.empty())
                props.error("class \"" + cls + "\" is not registered" + (base.empty() ? "" : "; made as " + base));
            if (!base.empty()) loader = m_library->getNodeLoader(base);
            if (!loader && !base.empty()) props.error("unknown kind \"" + base + "\"; made as Node");
            if (!loader) loader = m_library->getNodeLoader("Node");
            if (!loader) {
                props.error("the loader library has no \"Node\" kind");
                return nullptr;
            }
        }
        node = loader->createNode(parent, this);
        if (!node) {
            props.error(std::string("could not make a ") + loader->kindName());
            return nullptr;
        }
    }
    RefGuard keep(node);
    // Must precede applyProperties: handlers and sub-nodes read from there may target the root.
    if (isRoot) ctx.root = node;

    // For a nested file this is the loader of the nested root, so the including node's keys are
    // applied over what that file set.
    loader->applyProperties(node, props);
    // Has to follow applyProperties, since a key counts as unused once no loader has taken it.
    props.reportUnused(loader->kindName());

    const std::string& id = stringKey(own[kId], "id", props);
    // On a duplicate the first node keeps the id.
    if (!id.empty() && !ctx.ids.emplace(id, node).second) props.error("id \"" + id + "\" is used twice");
    if (!name.empty()) {
        node->setName(name);
        if (ctx.recordNames) ctx.names.emplace_back(&name, node);
    }
    assignMember(name, stringKey(own[kAssignTo], "assignTo", props), node, ctx, props);

    const json* children = own[kChildren];
    if (children) {
        if (!children->is_array()) {
            props.error("\"children\" should be a list of nodes");
        } else {
            // Children are placed against the loader's chosen holder, which may differ from the
            // node, such as a scroll view's container. Attaching is left to addChildNode, and a
            // child that could not be made is skipped while its siblings go on.
            Node* holder = loader->childParent(node);
            for (const json& c : *children) {
                NodeLoader* childLoader = nullptr;
                Node* child = readNode(c, holder, holder->getContentSize(), ctx, false, &childLoader);
                if (child) loader->addChildNode(node, child);
            }
        }
    }
    // Called even when there are no children. A nested root gets it twice: at the end of its own
    // file's nodes, and here after the including node's children.
    loader->onChildrenAdded(node, this);
    // The root hears it once the whole file is set up; a nested root already heard it.
    if (!isRoot && !nested)
        if (auto* l = dynamic_cast<LayoutNodeLoadedListener*>(node)) l->onNodeLoaded(node, loader);
    *loaderOut = loader;
    return node;
}

// The node comes back unattached; the caller puts it in place. parentSize counts only when there
// is no parent.
Node* LayoutReader::readSubNode(const json& obj, Node* parent, const Size& parentSize, LayoutReadContext& ctx) {
    NodeLoader* loader = nullptr;
    return readNode(obj, parent, parent ? parent->getContentSize() : parentSize, ctx, false, &loader);
}

void LayoutReader::assignMember(const std::string& name, const std::string& assignTo, Node* node,
                                LayoutReadContext& ctx, LayoutProperties& props) {
    if (name.empty() || assignTo == "none") return;
    Ref* target;
    if (assignTo == "root") {
        target = ctx.root;
    } else {
        if (!assignTo.empty() && assignTo != "owner")
            props.error("\"assignTo\" should be \"owner\", \"root\" or \"none\"");
        // The same fallback serves a wrong "assignTo" word. Without an owner the root is the
        // target, so a named root is offered to itself.
        target = ctx.owner ? ctx.owner : ctx.root;
    }
    if (auto* a = dynamic_cast<LayoutMemberAssigner*>(target)) a->onAssignMember(target, name.c_str(), node);
}

// Tries an exact id first, even one containing a slash, then a path, then a unique name. Null
// means no match.
Node* LayoutReader::findForTimeline(const std::string& ref, const LayoutReadContext& ctx) const {
    if (ref.empty()) return ctx.root;
    auto id = ctx.ids.find(ref);
    if (id != ctx.ids.end()) return id->second;
    if (ref.find('/') != std::string::npos) {
        Node* n = ctx.root;
        size_t start = 0;
        // For "a/b" the first pass takes "a" and moves start to 2, and the second takes "b" and
        // stops. Each step picks the first child of that name. The walk uses the real tree, so it
        // can reach inside nested files, whose inner names are absent from ctx.names.
        while (n && start <= ref.size()) {
            size_t end = ref.find('/', start);
            std::string part = ref.substr(start, end == std::string::npos ? std::string::npos : end - start);
            Node* next = nullptr;
            for (Node* c : n->getChildren())
                if (c->getName() == part) {
                    next = c;
                    break;
                }
            n = next;
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return n;
    }
    Node* found = nullptr;
    for (auto& e : ctx.names) {
        if (*e.first != ref) continue;
        // A second match gives null instead of a guess, so the track does not animate whichever
        // node happened to come first.
        if (found) {
            log("error: layout %s: timeline node \"%s\" is not unique; use an id or a path", ctx.fileName.c_str(),
                ref.c_str());
            return nullptr;
        }
        found = e.second;
    }
    return found;
}

// ---- member binding

namespace layout_detail {

std::string className(const std::type_info& t) {
    int status = 0;
    // The demangled text is allocated with malloc and must be freed with free, which also accepts
    // the null of a failed call; the raw type name then stands in. From "eng::Sprite" the part
    // after the last "::" is kept, giving "Sprite".
    char* dem = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && dem) ? dem : t.name();
    std::free(dem);
    size_t pos = name.rfind("::");
    return pos == std::string::npos ? name : name.substr(pos + 2);
}

// typeid on the dereferenced pointer gives the object's real class, not Ref, so the log names the
// actual screen or node.
std::string classNameOf(const Ref* r) { return r ? className(typeid(*r)) : std::string("(none)"); }

void logWrongKind(Ref* target, const char* memberName, Node* node, const std::type_info& wanted) {
    std::string msg = classNameOf(target) + ": member \"" + memberName + "\" is a " + classNameOf(node) +
                      ", not a " + className(wanted);
    logAssert(false, msg.c_str());
}

} // namespace layout_detail

} // namespace eng
