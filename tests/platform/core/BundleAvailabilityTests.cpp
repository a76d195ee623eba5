/*
 * Checks which bundle paths count as present while part of the resources is still to arrive, and
 * when the callbacks waiting for them run. A BundleAvailability gets a list of later files; those
 * files and the folders above them are missing until laterPackageArrived is called. A callback for
 * available paths runs inside the call, while the others are queued and run from the run loop
 * after arrival. Tests that queue work therefore keep a ScopedRunLoop alive and turn it by hand.
 * The last tests cover the list read from a bundle folder and the replaceable shared instance.
 */
#include <gtest/gtest.h>

#include "platform/core/Bundle.h"
#include "platform/core/BundleAvailability.h"
#include "platform/core/Callbacks.h"
#include "platform/core/RunLoop.h"
#include "tests/platform/core/CoreTestSupport.h"

namespace core {
namespace {

// Outlives or predeceases its queued callback, depending on the test's pointers; a run leaves an
// entry in calls.
struct Receiver {
    std::vector<std::string> calls;
};

// The first two files share a folder and the third lies two folders deep, so a listed file, its
// direct folder and a folder further up can be told apart.
BundleAvailability withLaterFiles() {
    return BundleAvailability({"cedar.scnassets/Main.glb", "cedar.scnassets/Numbers.glb",
                               "Keystone_Keystone.bundle/pictures/skinCard-cedar@2x.png"});
}

TEST(BundleAvailability, EverythingIsAvailableWithoutALaterPackage) {
    ScopedRunLoop loop;
    BundleAvailability availability;
    EXPECT_TRUE(availability.isAvailable("cedar.scnassets"));
    int runs = 0;
    availability.whenAvailable("cedar.scnassets/Main.glb", [&runs] { ++runs; });
    EXPECT_EQ(runs, 1);  // at once, not on the loop
    EXPECT_EQ(loop.loop().pendingCount(), 0u);
}

TEST(BundleAvailability, LaterFilesAndTheirFoldersAreMissingUntilThePackageArrives) {
    struct Row {
        std::string_view path;
        bool available;
    };
    // A path is missing when it is a listed file or a folder on the way to one, with or without a
    // closing slash. Paths that are not listed count as available although no folder is looked at
    // here, so the answer comes from the list alone.
    const Row rows[] = {
        {"cedar.scnassets/Main.glb", false},
        {"cedar.scnassets", false},
        {"cedar.scnassets/", false},
        {"Keystone_Keystone.bundle/pictures", false},
        {"Keystone_Keystone.bundle", false},
        {"", false},  // the whole bundle
        {"cedar.scnassets/Other.glb", true},
        {"cedar.scn", true},  // a name prefix is not a folder
        {"cedar", true},
        {"graphite.scnassets", true},
        {"cedar-theme.json", true},
        {"Keystone_Keystone.bundle/pictures/skinCard-cedar@3x.png", true},
    };
    auto availability = withLaterFiles();
    for (const Row& row : rows)
        EXPECT_EQ(availability.isAvailable(row.path), row.available) << row.path;
    ScopedRunLoop loop;
    // From here the list no longer counts: the rows that were false must turn true, and the others
    // must stay true.
    availability.laterPackageArrived();
    for (const Row& row : rows)
        EXPECT_TRUE(availability.isAvailable(row.path)) << row.path;
}

TEST(BundleAvailability, QueuedCallbacksRunOnceInOrderOnTheRunLoopAfterArrival) {
    ScopedRunLoop loop;
    auto availability = withLaterFiles();
    std::vector<std::string> calls;
    availability.whenAvailable("cedar.scnassets", [&calls] { calls.push_back("theme"); });
    // This folder is not on the list, so its callback overtakes the one queued before it.
    availability.whenAvailable("graphite.scnassets", [&calls] { calls.push_back("present"); });
    availability.whenAvailable("Keystone_Keystone.bundle/pictures",
                               [&calls] { calls.push_back("pictures"); });
    EXPECT_EQ(calls, std::vector<std::string>{"present"});
    // Turning the loop is not enough to release the queue; the callbacks wait for the arrival
    // report.
    loop.loop().runDue();
    EXPECT_EQ(calls, std::vector<std::string>{"present"});

    availability.laterPackageArrived();
    EXPECT_EQ(calls, std::vector<std::string>{"present"});  // never from inside the report
    loop.loop().runDue();
    EXPECT_EQ(calls, (std::vector<std::string>{"present", "theme", "pictures"}));

    // A second report must find the queue empty, or "theme" and "pictures" would be recorded
    // twice.
    availability.laterPackageArrived();
    loop.loop().advance(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"present", "theme", "pictures"}));
    // Once the package is there, a listed path behaves like any other and its callback runs inside
    // the call.
    availability.whenAvailable("cedar.scnassets", [&calls] { calls.push_back("after"); });
    EXPECT_EQ(calls, (std::vector<std::string>{"present", "theme", "pictures", "after"}));
}

TEST(BundleAvailability, SeveralPathsWaitUntilEveryOneIsAvailable) {
    ScopedRunLoop loop;
    auto availability = withLaterFiles();
    std::vector<std::string> calls;
    availability.whenAllAvailable({"graphite.scnassets", "normal.scnassets"},
                                  [&calls] { calls.push_back("present"); });
    // One missing path out of two holds the callback back, and it runs once for the whole group,
    // not once for each path.
    availability.whenAllAvailable({"graphite.scnassets", "cedar.scnassets"},
                                  [&calls] { calls.push_back("later"); });
    EXPECT_EQ(calls, std::vector<std::string>{"present"});
    availability.laterPackageArrived();
    loop.loop().runDue();
    EXPECT_EQ(calls, (std::vector<std::string>{"present", "later"}));
}

TEST(BundleAvailability, AQueuedCallbackHoldsItsReceiverWeakly) {
    ScopedRunLoop loop;
    auto availability = withLaterFiles();
    auto kept = std::make_shared<Receiver>();
    auto dropped = std::make_shared<Receiver>();
    std::weak_ptr<Receiver> droppedWeak = dropped;
    // The braced list holds copies of both pointers, but only until the loop ends. After the reset
    // below, nothing except the queue could still keep the dropped receiver alive.
    for (const auto& receiver : {kept, dropped}) {
        availability.whenAvailable("cedar.scnassets", weakly(receiver, [](Receiver& self) {
                                       self.calls.push_back("loaded");
                                   }));
    }
    dropped.reset();
    EXPECT_TRUE(droppedWeak.expired());  // the queue does not keep it alive
    availability.laterPackageArrived();
    // Both callbacks are still queued, so this run also covers the one whose receiver is gone: it
    // must pass without touching the destroyed object.
    loop.loop().runDue();
    EXPECT_EQ(kept->calls, std::vector<std::string>{"loaded"});
}

TEST(BundleAvailability, ReadsTheBundlesListOfLaterFiles) {
    test::TempFolder root;
    EXPECT_TRUE(
        BundleAvailability::fromBundle(Bundle(root.path()))->isAvailable("cedar.scnassets"));
    // The list has one path per line, here once with a carriage return before the newline and once
    // without.
    test::writeText(root / "LaterResources.txt", "cedar.scnassets/Main.glb\r\nspin-fast-1.caf\n");
    auto availability = BundleAvailability::fromBundle(Bundle(root.path()));
    EXPECT_FALSE(availability->isAvailable("cedar.scnassets"));
    EXPECT_FALSE(availability->isAvailable("spin-fast-1.caf"));
    EXPECT_TRUE(availability->isAvailable("spin-fast-2.caf"));
    // A listed file that is there already came before the start.
    test::writeText(root / "spin-fast-1.caf", "sound");
    // Built anew now that the sound exists. One listed file found in place does not stand for the
    // whole package: the folder of the absent Main.glb stays missing and the arrival is not
    // reported.
    availability = BundleAvailability::fromBundle(Bundle(root.path()));
    EXPECT_TRUE(availability->isAvailable("spin-fast-1.caf"));
    EXPECT_FALSE(availability->isAvailable("cedar.scnassets"));
    EXPECT_FALSE(availability->hasLaterPackageArrived());
}

TEST(BundleAvailability, TheSharedOneIsEverythingAvailableUnlessReplaced) {
    EXPECT_TRUE(BundleAvailability::shared()->isAvailable("cedar.scnassets"));
    {
        // The replacement lasts for this block only. The former shared instance comes back at its
        // end, so the list does not leak into other tests of the process.
        ScopedBundleAvailability scope(std::make_shared<BundleAvailability>(
            std::vector<std::string>{"cedar.scnassets/Main.glb"}));
        EXPECT_FALSE(BundleAvailability::shared()->isAvailable("cedar.scnassets"));
    }
    EXPECT_TRUE(BundleAvailability::shared()->isAvailable("cedar.scnassets"));
}

}  // namespace
}  // namespace core
