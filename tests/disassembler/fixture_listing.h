/*
 * Loads an assembled test program and its symbol list from disk, so that tests can find
 * instructions by label instead of by fixed address. The constructor does all the reading;
 * afterwards the object is only queried. Lookups throw on an unknown label or an address outside
 * the image, so a misspelt case name cannot pass as address 0.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

// An assembled m68k fixture: its image (at address 0) and its labels.
class FixtureListing {
public:
    explicit FixtureListing(const std::string& name) {
        const std::string stem = std::string(M68K_FIXTURE_DIR) + "/" + name;
        std::ifstream image_file(stem + ".bin", std::ios::binary);
        if (!image_file) throw std::runtime_error("missing m68k fixture " + stem + ".bin");
        image_bytes.assign(std::istreambuf_iterator<char>(image_file), std::istreambuf_iterator<char>());
        std::ifstream symbol_file(stem + ".sym");
        std::string address, type, symbol;
        // Each entry is a hexadecimal address, a type that is read but not used, and a name;
        // reading stops at the first incomplete entry.
        while (symbol_file >> address >> type >> symbol) {
            const auto value = static_cast<uint32_t>(std::stoul(address, nullptr, 16));
            labels[symbol] = value;
            addresses.push_back(value);
        }
        // end_of does a binary search on this list, so it must be in order.
        std::ranges::sort(addresses);
    }

    const std::vector<uint8_t>& image() const { return image_bytes; }

    uint32_t label(const std::string& name) const {
        const auto found = labels.find(name);
        if (found == labels.end()) throw std::runtime_error("no label " + name);
        return found->second;
    }

    // Where the case at a label ends: the next label after it (every case is followed by one).
    uint32_t end_of(const std::string& name) const {
        // Finds the first address strictly greater than the label's, so other labels at the same
        // address are skipped: with labels at 10, 10 and 14, the case at 10 ends at 14.
        const auto next = std::ranges::upper_bound(addresses, label(name));
        if (next == addresses.end()) throw std::runtime_error("no label after " + name);
        return *next;
    }

    // The labels that start with `prefix` and do not end a case, by address.
    std::vector<std::string> case_labels(const std::string& prefix) const {
        std::vector<std::string> names;
        for (const auto& [name, address] : labels) {
            const bool ends_case = name.ends_with("_end");
            if (name.starts_with(prefix) && !ends_case) names.push_back(name);
        }
        // The map yields names in alphabetical order, so they are put in address order here.
        std::ranges::sort(names, {}, [this](const std::string& name) { return label(name); });
        return names;
    }

    uint16_t word_at(uint32_t address) const {
        // Joins two bytes, high one first: 4E and 71 give 0x4E71. The address of the last byte
        // throws, since at() checks the second index too.
        return static_cast<uint16_t>(image_bytes.at(address) << 8 | image_bytes.at(address + 1));
    }

private:
    std::vector<uint8_t> image_bytes;
    std::map<std::string, uint32_t> labels;
    std::vector<uint32_t> addresses;
};
