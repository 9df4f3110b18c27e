#pragma once
// A layout store in memory for the splitter tests: values by key, and keys that were written but
// do not read as an integer.
#include <map>
#include <optional>
#include <set>
#include <string>

#include "view/splitter_state.h"

class MemoryValues : public LayoutValues {
public:
    bool Has(const std::string& key) const override { return values.count(key) || unreadable.count(key); }
    std::optional<int> ReadInt(const std::string& key) const override {
        const auto it = values.find(key);
        return it == values.end() ? std::nullopt : std::optional<int>(it->second);
    }
    void WriteInt(const std::string& key, int value) override { values[key] = value; }
    std::map<std::string, int> values;
    std::set<std::string> unreadable;
};
