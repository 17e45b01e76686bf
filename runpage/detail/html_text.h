#pragma once

#include <string>
#include <string_view>

// `text` with &, <, >, " and ' written as entities, for the run's page.
std::string EscapeHtml(std::string_view text);
