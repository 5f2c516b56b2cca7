/*
 * Puts each test's files in a folder of its own and turns files and parsed documents into strings
 * that a test can compare.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "settings/parameter_file.h"

// A fresh folder for one test's files, removed afterwards.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "settings-test-XXXXXX").string();
        // mkdtemp writes the final name over the XXXXXX in place, so it needs the string's own
        // writable buffer.
        if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot create a temporary folder";
        path = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        // Gives the owner access back first, as a folder a test has locked could not be emptied.
        // The error codes keep both calls from throwing in a destructor.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    std::filesystem::path operator/(const std::string& name) const { return path / name; }

    std::filesystem::path path;
};

inline std::string read_text(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline void write_text(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The elements below a node in document order, children in parentheses: "root(general(sound))".
inline std::string element_tree(pugi::xml_node node) {
    std::string tree = node.name();
    std::string children;
    for (pugi::xml_node child : node.children()) {
        // Text, comments and the declaration are not elements and are left out.
        if (child.type() != pugi::node_element) continue;
        children += (children.empty() ? "" : " ") + element_tree(child);
    }
    return children.empty() ? tree : tree + "(" + children + ")";
}

// The document as a save writes it, parsed again for inspection.
inline pugi::xml_document saved_document(ParameterFile& settings, const TemporaryFolder& folder) {
    // A name of its own, so the test's settings.xml stays as it was.
    const std::filesystem::path path = folder / "inspected.xml";
    EXPECT_TRUE(settings.save(path));
    pugi::xml_document document;
    // parse_default drops the XML declaration; the added flag keeps it in the result.
    EXPECT_TRUE(document.load_file(path.c_str(), pugi::parse_default | pugi::parse_declaration));
    return document;
}
