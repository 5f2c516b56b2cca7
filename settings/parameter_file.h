#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "platform/whole_file.h"

// The settings document. Values are attributes; a path names them through '/'-separated
// components from the current element: an empty component is the root, ".." the parent, and a
// name the first descendant element of that name in document order, created as the last child
// when there is none (so "/sound" is the element "/general/sound" names). A path's last
// component names the attribute.
class ParameterFile {
public:
    // False when the file is missing or does not parse. A file that does not parse is kept as
    // "<path>.bad", since the new document will be saved over it; an empty one holds nothing, so
    // a copy kept earlier stays as it is.
    bool load(const std::filesystem::path& path);
    // Replaces the file whole through a temporary file beside it, so a failed save leaves the
    // previous file as it was. False, with a line on the debug output and a box that name the
    // file, when it was not saved.
    bool save(const std::filesystem::path& path);
    // The empty document: the declaration and the element "root".
    void create_new();

    // Makes the element the path names current; relative paths start there from then on.
    bool change_node(std::string_view path);
    // A missing attribute throws EmulationError naming it.
    std::string get_string(std::string_view path);
    int get_int(std::string_view path);
    float get_float(std::string_view path);
    void set_string(std::string_view path, std::string_view text);
    void set_int(std::string_view path, int value);
    bool has_value(std::string_view path);

    // How the document reaches the temporary file.
    static FileWriter writer;

private:
    pugi::xml_node resolve(std::string_view path, bool leave_out_last);
    pugi::xml_node step(pugi::xml_node present, std::string_view component);
    void keep_unreadable(const std::filesystem::path& path, const std::string& reason);

    pugi::xml_document document;
    pugi::xml_node root;
    pugi::xml_node current;
    // A file that did not parse and could not be kept aside: never saved over.
    std::filesystem::path protected_path;
};
