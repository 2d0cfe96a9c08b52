/*
 * Loads a whole test data file into a string, in binary so no byte is altered, and throws when it
 * cannot be opened.
 */
#pragma once

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

// Reads a file of tests/fixtures as bytes.
inline std::string LireFixture(const std::string& nom) {
    std::ifstream fichier(std::string(VELMORA_FIXTURES) + "/" + nom, std::ios::binary);
    if (!fichier) throw std::runtime_error("fixture introuvable : " + nom);
    return {std::istreambuf_iterator<char>(fichier), std::istreambuf_iterator<char>()};
}
