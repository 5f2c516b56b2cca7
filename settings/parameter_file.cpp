#include "settings/parameter_file.h"

#include <sstream>
#include <system_error>

#include "bus/emulation_error.h"
#include "platform/debug_output.h"
#include "settings/number_text.h"

namespace {

std::string_view key_of(std::string_view path) {
    return path.substr(path.rfind('/') + 1);  // npos + 1 is 0: the whole path
}

// "/general/graphics/gamma_correction": where a missing key was looked for, for the error text.
std::string absolute_name(pugi::xml_node element, std::string_view key) {
    std::string name = "/" + std::string(key);
    for (; element.parent().type() == pugi::node_element; element = element.parent()) {
        name = "/" + std::string(element.name()) + name;
    }
    return name;
}

}  // namespace

FileWriter ParameterFile::writer = &write_all;

bool ParameterFile::load(const std::filesystem::path& path) {
    const pugi::xml_parse_result result =
        document.load_file(path.c_str(), pugi::parse_default | pugi::parse_declaration);
    if (!result) {
        // pugixml reports any file it cannot open as not found; one that exists is kept all the same.
        std::error_code error;
        if (result.status != pugi::status_file_not_found || std::filesystem::exists(path, error)) {
            keep_unreadable(path, result.status == pugi::status_file_not_found
                                      ? std::string("cannot be read")
                                      : result.description() + (" at offset " + std::to_string(result.offset)));
        }
        document.reset();
        root = current = pugi::xml_node();
        debug_output("no parameter file.\n");
        return false;
    }
    root = current = document.document_element();
    return true;
}

void ParameterFile::keep_unreadable(const std::filesystem::path& path, const std::string& reason) {
    debug_output(path.string() + ": " + reason + "\n");
    std::filesystem::path copy = path;
    copy += ".bad";
    std::error_code error;
    if (std::filesystem::file_size(path, error) == 0 && !error && std::filesystem::exists(copy, error)) {
        debug_output(copy.string() + " is kept as it was: " + path.string() + " is empty\n");
        return;
    }
    std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing, error);
    if (error) {
        debug_output("cannot keep a copy as " + copy.string() + " (" + error.message() + "); " +
                     path.string() + " will not be saved over\n");
        protected_path = path;
        return;
    }
    debug_output("kept a copy as " + copy.string() + "\n");
}

bool ParameterFile::save(const std::filesystem::path& path) {
    if (!protected_path.empty() && path.lexically_normal() == protected_path.lexically_normal()) {
        report_not_saved(path.string() + " not saved: it did not parse and no copy of it could be kept");
        return false;
    }
    std::ostringstream text;
    // The document carries its own declaration (or, as loaded, none).
    document.save(text, "\t", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    const std::string bytes = std::move(text).str();
    const std::string failure =
        replace_file(path, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), writer);
    if (failure.empty()) return true;
    report_not_saved("cannot save " + path.string() + ": " + failure);
    return false;
}

void ParameterFile::create_new() {
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    root = current = document.append_child("root");
}

bool ParameterFile::change_node(std::string_view path) {
    current = resolve(path, false);
    return true;
}

std::string ParameterFile::get_string(std::string_view path) {
    const pugi::xml_node element = resolve(path, true);
    const std::string_view key = key_of(path);
    const pugi::xml_attribute value = element.attribute(std::string(key).c_str());
    if (!value) {
        throw EmulationError("the setting " + absolute_name(element, key) + " is missing from the settings file");
    }
    return value.value();
}

int ParameterFile::get_int(std::string_view path) {
    return read_int(get_string(path));
}

float ParameterFile::get_float(std::string_view path) {
    return read_float(get_string(path));
}

void ParameterFile::set_string(std::string_view path, std::string_view text) {
    pugi::xml_node element = resolve(path, true);
    const std::string key(key_of(path));
    pugi::xml_attribute value = element.attribute(key.c_str());
    if (!value) value = element.append_attribute(key.c_str());
    value.set_value(std::string(text).c_str());
}

void ParameterFile::set_int(std::string_view path, int value) {
    set_string(path, print_int(value));
}

bool ParameterFile::has_value(std::string_view path) {
    return resolve(path, true).attribute(std::string(key_of(path)).c_str());
}

pugi::xml_node ParameterFile::resolve(std::string_view path, bool leave_out_last) {
    if (!root) throw EmulationError("the settings document is neither loaded nor created");
    pugi::xml_node present = current;
    for (std::size_t cut = path.find('/'); cut != std::string_view::npos; cut = path.find('/')) {
        present = step(present, path.substr(0, cut));
        path.remove_prefix(cut + 1);
    }
    return leave_out_last ? present : step(present, path);
}

pugi::xml_node ParameterFile::step(pugi::xml_node present, std::string_view component) {
    if (component.empty()) return root;
    if (component == "..") {
        // Above the root there is no element to go to; stay at the root.
        const pugi::xml_node parent = present.parent();
        return parent.type() == pugi::node_element ? parent : root;
    }
    const pugi::xml_node found = present.find_node([component](pugi::xml_node node) {
        return node.type() == pugi::node_element && component == node.name();
    });
    return found ? found : present.append_child(std::string(component).c_str());
}
