/*
 * Keeps numbered values in the engine's stored settings, in two forms that share the same keys.
 * Text written through koSaveData has to be read back through koParseData, and plain text through
 * the plain reader, since nothing stored tells the two apart. Each write is flushed before the
 * call returns. The password slot is turned away on writing and reads as empty.
 */
#include "MyUserDefaults.h"
#include "Log.h"
#include "UserDefault.h"
#include "TextUtils.h"

namespace {
const char* kMarkKey = "isHaveSaveFileXml";

// Both savers ask this first, so a refused slot touches neither the store nor the disk.
bool refused(int slot) {
    if (slot != MyUserDefaults::DATA_MIMA) return false;
    eng::log("MyUserDefaults: the password slot is not stored");
    return true;
}
}  // namespace

MyUserDefaults* MyUserDefaults::sharedDirector() {
    static MyUserDefaults* instance = new MyUserDefaults();
    return instance;
}

std::string MyUserDefaults::slotKey(int slot) { return "ko" + std::to_string(slot); }

void MyUserDefaults::saveDataByKeyValue(int slot, const std::string& value) {
    if (refused(slot)) return;
    std::string key = slotKey(slot);
    eng::log("saveDataByKeyValue key == %s", key.c_str());
    eng::UserDefault::shared().setStringForKey(key, koSaveData(value));
    eng::UserDefault::shared().flush();
}

void MyUserDefaults::saveData(int slot, const std::string& value) {
    if (refused(slot)) return;
    eng::UserDefault::shared().setStringForKey(slotKey(slot), value);
    eng::UserDefault::shared().flush();
}

std::string MyUserDefaults::loadData(int slot) {
    if (slot == DATA_MIMA) return std::string();
    return eng::UserDefault::shared().getStringForKey(slotKey(slot));
}

std::string MyUserDefaults::loadDataByKey(int slot) {
    eng::log("loadDataByKey name == %s", getkey(slot).c_str());
    if (slot == DATA_MIMA) return std::string();
    return koParseData(eng::UserDefault::shared().getStringForKey(slotKey(slot)));
}

std::string MyUserDefaults::getkey(int slot) {
    switch (slot) {
    case DATA_GOLD: return "DATA_GOLD";
    case DATA_ZHANGHAO: return "DATA_ZHANGHAO";
    case DATA_MIMA: return "DATA_MIMA";
    case DATA_ZHANGHAOBIAO: return "DATA_ZHANGHAOBIAO";
    default: return "未找到相关的key";
    }
}

// A test that also sets: the first call on a fresh store returns false, later ones true, even
// after a restart, because the mark is flushed.
bool MyUserDefaults::isHaveSaveFile() {
    if (eng::UserDefault::shared().getBoolForKey(kMarkKey, false)) return true;
    eng::UserDefault::shared().setBoolForKey(kMarkKey, true);
    eng::UserDefault::shared().flush();
    return false;
}
