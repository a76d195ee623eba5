cmake_minimum_required(VERSION 3.25)
# Splits the native bundle (BUNDLE) for the browser: FIRST, preloaded before the app starts;
# LATER, packed on its own and loaded once the app is running; a part per CJK language
# (LANGUAGES/<language>); and the videos, copied beside the page (PAGE), which the browser's
# video element streams itself. FIRST also gets the list of the files that may come after the
# start (LaterResources.txt), from which the app knows what to wait for. Each part gets a listing
# (FIRST.listing, LATER.listing, LANGUAGES/<language>.listing, PAGE_LISTING) rewritten only when
# the part changed, for the steps that pack or list them.

# What comes later, as globs relative to the bundle's root ("*" spans folders too). Whatever the
# default theme needs to start, and whatever a launch shows or plays, stays in the first part.
set(later_rules
    # Scenes of the themes not worn at the first start.
    "*.scnassets/*"
    # The skin browser's cards and backgrounds (their views show them once they are in).
    "Keystone_Keystone.bundle/pictures/skinCard-*"
    "Keystone_Keystone.bundle/pictures/shopBackground-*"
    # The other themes' app icons.
    "pictures/*AppIcon.png"
    # Sounds but the keys' click: a group is silent until its files are in.
    "*.caf"
    # The fallback font, for the rare glyph the app's own fonts lack.
    "fonts/DejaVuSans*"
    # The notices' pictures (a notice shows its picture once it is in).
    "pictures/message-*"
    "Keystone_Keystone.bundle/pictures/message-*"
    # The launch picture: the page's own launch screen stands in for it.
    "pictures/*-Launch*")
# The Chinese, Japanese and Korean faces, one part per language (LANGUAGES/<language>): the
# page loads the one of its language before the start, the others with the later part. The
# app takes them all for later files.
set(language_parts ja ko zh-Hans zh-Hant)
# The default theme (keystone::kDefaultThemeId), with the theme its animations come from.
set(first_themes graphite)
# Beside the page, under their own names (video::VideoPlayer::openResource finds them there).
set(page_rules "*.mp4")

file(READ ${BUNDLE}/${first_themes}-theme.json description)
string(JSON base ERROR_VARIABLE no_base GET "${description}" animationBaseThemeId)
if(NOT no_base AND base)
    list(APPEND first_themes ${base})
endif()
set(first_rules "calculator-key-down-*.caf")
foreach(theme IN LISTS first_themes)
    list(APPEND first_rules "${theme}.scnassets/*" "pictures/${theme}AppIcon.png")
endforeach()

function(glob_regex out glob)
    string(REGEX REPLACE "([.+?^$()])" "\\\\\\1" regex "${glob}")
    string(REPLACE "*" ".*" regex "${regex}")
    set(${out} "^${regex}$" PARENT_SCOPE)
endfunction()
function(matches_any out file)
    set(${out} FALSE PARENT_SCOPE)
    foreach(glob IN LISTS ARGN)
        glob_regex(regex "${glob}")
        if(file MATCHES "${regex}")
            set(${out} TRUE PARENT_SCOPE)
            return()
        endif()
    endforeach()
endfunction()

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${BUNDLE} ${BUNDLE}/*)
list(SORT files)
set(first_files)
set(later_files)
set(page_files)
foreach(language IN LISTS language_parts)
    set(language_files_${language})
endforeach()
foreach(file IN LISTS files)
    matches_any(is_later "${file}" ${later_rules})
    matches_any(is_first "${file}" ${first_rules})
    matches_any(is_page "${file}" ${page_rules})
    set(language "")
    foreach(candidate IN LISTS language_parts)
        if(file MATCHES "^fonts/NotoSansCJK-${candidate}-")
            set(language ${candidate})
        endif()
    endforeach()
    if(is_page)
        list(APPEND page_files "${file}")
    elseif(language)
        list(APPEND language_files_${language} "${file}")
    elseif(is_later AND NOT is_first)
        list(APPEND later_files "${file}")
    else()
        list(APPEND first_files "${file}")
    endif()
endforeach()

# Writes `text` to `path` only when it differs, so the steps after see no change otherwise.
function(write_if_changed path text)
    set(old "")
    if(EXISTS "${path}")
        file(READ "${path}" old)
    endif()
    if(NOT old STREQUAL text)
        file(WRITE "${path}" "${text}")
    endif()
endfunction()

# Copies `files` into `part` (dropping what is no longer there, but `keep`) and rewrites its
# listing when a file was added, removed or changed.
function(stage part keep)
    set(listing "")
    set(wanted ${keep})
    foreach(file IN LISTS ARGN)
        get_filename_component(folder "${part}/${file}" DIRECTORY)
        file(COPY "${BUNDLE}/${file}" DESTINATION "${folder}")
        file(SIZE "${BUNDLE}/${file}" size)
        file(TIMESTAMP "${BUNDLE}/${file}" time "%Y-%m-%dT%H:%M:%S")
        string(APPEND listing "${file} ${size} ${time}\n")
        list(APPEND wanted "${file}")
    endforeach()
    if(keep)
        file(SHA256 "${part}/${keep}" digest)
        string(APPEND listing "${keep} ${digest}\n")
    endif()
    file(GLOB_RECURSE present LIST_DIRECTORIES false RELATIVE ${part} ${part}/*)
    foreach(file IN LISTS present)
        if(NOT file IN_LIST wanted)
            file(REMOVE "${part}/${file}")
        endif()
    endforeach()
    write_if_changed("${part}.listing" "${listing}")
endfunction()

# The list of later files goes into the first part, where the app reads it at start; a file of
# a part loaded before the start is there by then, which the app takes as arrived.
set(later_list "")
set(listed ${later_files})
foreach(language IN LISTS language_parts)
    list(APPEND listed ${language_files_${language}})
endforeach()
list(SORT listed)
foreach(file IN LISTS listed)
    string(APPEND later_list "${file}\n")
endforeach()
set(list_name LaterResources.txt)
write_if_changed(${FIRST}/${list_name} "${later_list}")
stage(${FIRST} ${list_name} ${first_files})
stage(${LATER} "" ${later_files})
foreach(language IN LISTS language_parts)
    if(NOT language_files_${language})
        message(FATAL_ERROR "No font files for ${language} in ${BUNDLE}/fonts")
    endif()
    stage(${LANGUAGES}/${language} "" ${language_files_${language}})
endforeach()

# The page's files go into its folder, which holds other files too: only these are written.
set(listing "")
foreach(file IN LISTS page_files)
    if(file MATCHES "/")
        message(FATAL_ERROR "${file}: only files at the bundle's root can lie beside the page")
    endif()
    file(COPY_FILE "${BUNDLE}/${file}" "${PAGE}/${file}" ONLY_IF_DIFFERENT)
    file(SHA256 "${BUNDLE}/${file}" digest)
    string(APPEND listing "${file} ${digest}\n")
endforeach()
write_if_changed("${PAGE_LISTING}" "${listing}")
