#pragma once
// A few values kept in the stored settings, Base64-encoded or as they are, in numbered
// slots stored under "ko" + the slot number. The password slot is never written: the
// game keeps no passwords.
#include <string>

class MyUserDefaults {
public:
    enum Slot { DATA_GOLD = 0, DATA_ZHANGHAO = 1, DATA_MIMA = 2, DATA_ZHANGHAOBIAO = 3 };

    static MyUserDefaults* sharedDirector();

    // Stores Base64 of the value and writes the store; logs the slot key, never the value.
    void saveDataByKeyValue(int slot, const std::string& value);
    // Stores the value as it is and writes the store.
    void saveData(int slot, const std::string& value);
    // The stored text as it is (empty when none).
    std::string loadData(int slot);
    // The stored text Base64-decoded; logs the slot name, never the value.
    std::string loadDataByKey(int slot);
    // The slot's name, "未找到相关的key" for an unknown slot.
    std::string getkey(int slot);
    // True once the store has been marked; the first call marks it and returns false.
    bool isHaveSaveFile();

    static std::string slotKey(int slot);

private:
    MyUserDefaults() = default;
};
