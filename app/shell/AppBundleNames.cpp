/*
 * Builds one list of bundle names in two stages: the app's own string and picture names are
 * collected from the constants and functions of the classes that use them, then merged with the
 * shared framework's list. Because the names come from their users, a key renamed there is renamed
 * here too.
 */
#include "app/shell/AppBundleNames.h"

#include "app/display/PrimaryView.h"
#include "app/engine/Calculator.h"
#include "app/keypad/KeypadView.h"
#include "app/keypad/ReadoutTypography.h"
#include "app/shell/DefaultState.h"
#include "app/shell/LaunchSequenceView.h"
#include "app/shell/SettingsContentView.h"
#include "app/shell/Tutorial.h"

namespace calc {

keystone::BundleNames appBundleNames() {
    keystone::BundleNames names;
    names.appStrings.emplace_back(Calculator::kTooBigKey);
    for (const std::string& key : PrimaryView::stringKeys())
        names.appStrings.push_back(key);
    for (const char* key : LaunchSequenceView::kStringKeys)
        names.appStrings.emplace_back(key);
    names.appStrings.emplace_back(Tutorial::kMessageKey);
    names.appStrings.emplace_back(DefaultState::kCopyKey);
    names.appStrings.emplace_back(DefaultState::kPasteKey);
    for (const char* key : SettingsContentView::kStringKeys)
        names.appStrings.emplace_back(key);
    names.appPictures.emplace_back(SettingsContentView::kSoundIconName);

    // The keypad shows the period or the comma key, as the locale separates decimals.
    for (std::string_view separator : {".", ","}) {
        // Both layouts are walked whatever the current locale, so keys common to the two are
        // pushed twice at this point.
        for (const KeypadView::Key& key : KeypadView::layout(separator))
            names.appPictures.emplace_back(key.imageName);
    }
    for (std::string_view picture : readout::kPictureNames)
        names.appPictures.emplace_back(picture);
    names.appPictures.emplace_back(PrimaryView::kNoiseImageName);

    // add() also drops the keypad's names listed twice.
    keystone::BundleNames all;
    // Returning the first list directly would keep those repeats, as plain push_back and
    // emplace_back do not check for them.
    all.add(names);
    all.add(keystone::frameworkBundleNames());
    return all;
}

}  // namespace calc
