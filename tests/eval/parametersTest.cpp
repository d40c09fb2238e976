/*
 * Checks the shared parameter registry and its integer spin parameters: which piece values are
 * registered, how text turns into a value, and how names are looked up. getRegistry returns the
 * same object on each call, so a change made by one test stays visible to later ones in the
 * process. Tests that only need parsing behaviour build their own SpinParam instead.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chess/util.h"
#include "eval/parameters.h"

namespace {

using SpinParam = Parameters::SpinParam;

TEST(ParametersTest, RegistryHoldsTheFiveHiddenPieceValues) {
    Parameters& registry = Parameters::getRegistry();
    EXPECT_EQ(&registry, &Parameters::getRegistry());
    std::vector<std::string> keys;
    for (const auto& [key, param] : registry.byName) {
        if (key.size() != 2 || key[1] != 'v')
            continue;  // parameters other tests may have registered
        keys.push_back(key);
        EXPECT_FALSE(param->visible) << key;
        EXPECT_EQ(Parameters::Spin, param->type);
        auto spin = std::dynamic_pointer_cast<SpinParam>(param);
        // A failed cast must end the test here, since the lines below dereference spin.
        ASSERT_TRUE(spin) << key;
        EXPECT_EQ(-200, spin->minValue);
        EXPECT_EQ(200, spin->maxValue);
        EXPECT_EQ(0, spin->defaultValue);
    }
    // Ascending byte order of the lower-cased names; the names keep their case.
    EXPECT_EQ((std::vector<std::string>{"bv", "nv", "pv", "qv", "rv"}), keys);
    EXPECT_EQ("qV", registry.byName.at("qv")->name);
}

TEST(ParametersTest, SpinAssignKeepsTheValueForBadOrOutOfRangeText) {
    SpinParam p("Test", true, -200, 200, 0);
    struct Case {
        const char* text;
        int expected;
    };
    // The cases share p, so their order matters: 150 survives the four rejected texts after it,
    // and -200 survives 99999999999, which does not fit a 32-bit int. Both bounds are accepted, as
    // is a leading blank.
    const Case cases[] = {
        {"150", 150}, {"250", 150}, {"-201", 150}, {"abc", 150}, {"", 150},
        {"200", 200}, {"-200", -200}, {"99999999999", -200}, {" 7", 7},
    };
    for (const Case& c : cases) {
        p.assign(c.text);
        EXPECT_EQ(c.expected, p.intValue()) << '"' << c.text << '"';
    }
}

TEST(ParametersTest, SpinConstructorTakesTheDefaultUnchecked) {
    // The default 50 lies above the maximum 10; assign later changes the current value only.
    SpinParam p("Wide", false, 0, 10, 50);
    EXPECT_EQ(50, p.intValue());
    EXPECT_EQ(50, p.defaultValue);
    p.assign("5");
    EXPECT_EQ(5, p.intValue());
    EXPECT_EQ(50, p.defaultValue);
}

TEST(ParametersTest, NamesMatchWithoutCase) {
    Parameters& registry = Parameters::getRegistry();
    auto qv = registry.byName.at("qv");
    const int saved = qv->intValue();
    for (const char* name : {"QV", "qv", "qV"})
        ASSERT_EQ(qv, registry.byName.at(toLower(name)));
    qv->assign("-17");
    EXPECT_EQ(-17, registry.byName.at("qv")->intValue());
    // Puts the saved value back, because the registry outlives this test.
    qv->assign(std::to_string(saved));

    // A name that differs only in case replaces the earlier parameter.
    registry.registerParam(std::make_shared<SpinParam>("CaseTest", true, 0, 5, 1));
    registry.registerParam(std::make_shared<SpinParam>("casetest", true, 0, 5, 3));
    EXPECT_EQ("casetest", registry.byName.at("casetest")->name);
    EXPECT_EQ(3, registry.byName.at("casetest")->intValue());
    registry.byName.erase("casetest");
}

}  // namespace
