#pragma once
// The help window's texts and links, shared by both front ends.
#include <string>

namespace vorel {

std::string helpText();   // lines joined by CR LF, ended by CR LF
std::string aboutText();  // lines joined by CR LF, ended by CR LF
std::string homepageUrl();    // a build setting
std::string mailAddress();    // a build setting
std::string mailtoUrl();      // "mailto:" + mailAddress()

}  // namespace vorel
