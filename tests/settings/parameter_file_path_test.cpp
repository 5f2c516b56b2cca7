/*
 * Checks how `ParameterFile` follows slash-separated paths, where the last part names an attribute
 * and the parts before it name elements that are found or created. The fixture starts each test
 * with a new document and looks at the result by saving it and inspecting the saved tree.
 * `change_node` moves a current element that later relative paths start from, so the order of
 * calls within a test matters.
 */
#include <gtest/gtest.h>

#include "bus/emulation_error.h"
#include "settings/parameter_file.h"
#include "tests/settings/settings_files.h"

namespace {

class ParameterFilePath : public testing::Test {
protected:
    ParameterFilePath() { settings.create_new(); }

    // Gives the element names only, with children in brackets: "root(first(later) second(inner))"
    // has two elements below the root, each with one child.
    std::string tree() { return element_tree(saved_document(settings, folder).document_element()); }
    // A path that matches nothing gives an empty node in pugixml, whose attributes read as "". An
    // empty result can therefore mean a missing element as well as a missing attribute.
    std::string value(const char* xpath, const char* attribute) {
        return saved_document(settings, folder).select_node(xpath).node().attribute(attribute).value();
    }

    TemporaryFolder folder;
    ParameterFile settings;
};

TEST_F(ParameterFilePath, MissingElementsAreCreatedEachAsLastChild) {
    settings.set_string("/first/key", "1");
    settings.set_string("/second/inner/key", "2");
    settings.set_string("/first/later/key", "3");
    EXPECT_EQ(tree(), "root(first(later) second(inner))");
    EXPECT_EQ(value("/root/second/inner", "key"), "2");
}

TEST_F(ParameterFilePath, ANameFindsTheFirstDescendantInDocumentOrder) {
    settings.set_string("/general/sound/depth", "deep");
    settings.set_string("/sound/other", "x");  // the descendant, not a new child of the root
    EXPECT_EQ(tree(), "root(general(sound))");
    EXPECT_EQ(settings.get_string("/general/sound/other"), "x");
}

TEST_F(ParameterFilePath, ADeeperEarlierElementWinsOverALaterChild) {
    // The search goes depth first, so the `target` inside `b` comes before the one directly below
    // the root, although it lies deeper.
    write_text(folder / "order.xml", "<root><a><b><target/></b></a><target/></root>");
    ASSERT_TRUE(settings.load(folder / "order.xml"));
    settings.set_string("/target/which", "first");
    EXPECT_EQ(value("/root/a/b/target", "which"), "first");
    EXPECT_EQ(value("/root/target", "which"), "");
}

TEST_F(ParameterFilePath, TheCurrentElementItselfIsNotFound) {
    settings.change_node("/group");
    // The search starts below the current element. The current `group` does not match itself, so a
    // second one is created inside it.
    settings.change_node("group");
    EXPECT_EQ(tree(), "root(group(group))");
}

TEST_F(ParameterFilePath, AnEmptyComponentIsTheRoot) {
    settings.set_string("/version", "7");
    settings.change_node("/general/graphics");
    EXPECT_EQ(settings.get_string("/version"), "7");
    // The trailing slash leaves an empty last component. `deep` is created below `graphics`, then
    // the empty component moves back to the root, where "version" is found.
    settings.change_node("deep/");
    EXPECT_EQ(settings.get_string("version"), "7");
    settings.change_node("");
    EXPECT_EQ(settings.get_string("version"), "7");
    EXPECT_EQ(tree(), "root(general(graphics(deep)))");
}

TEST_F(ParameterFilePath, DotDotIsTheParent) {
    settings.change_node("/general/graphics");
    // The step up leads from `graphics` to `general`, so `sound` becomes a sibling of `graphics`.
    settings.change_node("../sound");
    settings.set_string("rate", "44100");
    EXPECT_EQ(tree(), "root(general(graphics sound))");
    EXPECT_EQ(value("/root/general/sound", "rate"), "44100");
    // From `sound` the first two steps reach `general` and then the root; the third has no parent
    // to go to.
    settings.change_node("../../..");  // above the root stays at the root
    settings.set_string("top", "1");
    EXPECT_EQ(value("/root", "top"), "1");
}

TEST_F(ParameterFilePath, TheCurrentElementPersistsBetweenCalls) {
    settings.change_node("/general/graphics");
    settings.set_int("texture_format", 1);
    settings.set_string("gamma_correction", "0.650000");
    EXPECT_EQ(settings.get_int("texture_format"), 1);
    EXPECT_EQ(settings.get_string("/general/graphics/gamma_correction"), "0.650000");
    settings.set_string("/elsewhere/key", "x");  // an absolute path does not move it
    EXPECT_EQ(settings.get_int("texture_format"), 1);
}

TEST_F(ParameterFilePath, ReadingCreatesMissingElementsButNotTheAttribute) {
    // The failed read still changes the document: both elements stay behind, but the attribute is
    // not added.
    EXPECT_THROW(settings.get_string("/missing/group/key"), EmulationError);
    EXPECT_EQ(tree(), "root(missing(group))");
    EXPECT_FALSE(settings.has_value("/missing/group/key"));
}

TEST_F(ParameterFilePath, AMissingAttributeNamesItsFullPath) {
    settings.change_node("/general/graphics");
    try {
        // The call passes just the attribute name, yet the message must hold the path from the
        // root, built from the current element.
        settings.get_int("texture_format");
        FAIL() << "no error for a missing setting";
    } catch (const EmulationError& error) {
        EXPECT_NE(std::string(error.what()).find("/general/graphics/texture_format"), std::string::npos) << error.what();
    }
}

TEST_F(ParameterFilePath, SetStringReplacesAnExistingValue) {
    settings.set_string("/a/key", "1");
    settings.set_string("/a/key", "2");
    EXPECT_EQ(settings.get_string("/a/key"), "2");
    // The first attribute must have no successor: a default `xml_attribute` is pugixml's empty
    // handle. This shows that the second write replaced the value and did not append another
    // `key`.
    EXPECT_EQ(saved_document(settings, folder).select_node("/root/a").node().attributes_begin()->next_attribute(),
              pugi::xml_attribute());
}

TEST_F(ParameterFilePath, NumbersAreReadAsAtoiAndAtofRead) {
    // Text without leading digits reads as 0 and not as an error, so "x1" and an empty value both
    // give 0.
    const std::pair<const char*, int> ints[] = {{"", 0}, {"12abc", 12}, {" -7", -7}, {"x1", 0}, {"+3", 3}};
    for (const auto& [text, expected] : ints) {
        settings.set_string("/numbers/value", text);
        EXPECT_EQ(settings.get_int("/numbers/value"), expected) << '"' << text << '"';
    }
    settings.set_string("/numbers/value", "0.650000");
    EXPECT_EQ(settings.get_float("/numbers/value"), 0.65f);
    settings.set_string("/numbers/value", "");
    EXPECT_EQ(settings.get_float("/numbers/value"), 0.0f);
}

TEST_F(ParameterFilePath, IntegersRoundTrip) {
    // The two limits show that neither end of the `int` range is lost on the way through text.
    for (int value : {0, 1, -1, 44100, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
        settings.set_int("/numbers/value", value);
        EXPECT_EQ(settings.get_int("/numbers/value"), value);
    }
}

// Uses a plain object because the fixture's constructor already calls `create_new`. Until a
// document is created or loaded, both reading and writing must throw.
TEST(ParameterFileUnopened, RefusesPaths) {
    ParameterFile settings;
    EXPECT_THROW(settings.get_string("/version"), EmulationError);
    EXPECT_THROW(settings.set_string("/version", "0"), EmulationError);
}

}  // namespace
