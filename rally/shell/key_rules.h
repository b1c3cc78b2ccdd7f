// A screen's table of keys and what each does, looked up by the code that
// pollKey gives. Any other key, and no key at all (""), gets the table's
// fallback action.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace rally {

template <typename Action>
class KeyRules {
public:
    struct Rule {
        std::string key;
        Action action;
    };

    KeyRules(Action otherwise, std::initializer_list<Rule> rules) : otherwise_(otherwise), rules_(rules) {}

    Action actionFor(const std::string& key) const {
        for (const Rule& rule : rules_) {
            if (rule.key == key) return rule.action;
        }
        return otherwise_;
    }

private:
    Action otherwise_;
    std::vector<Rule> rules_;
};

}  // namespace rally
