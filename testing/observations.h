#ifndef TESTING_OBSERVATIONS_H
#define TESTING_OBSERVATIONS_H

#include <initializer_list>
#include <string>

// The channel on which a test case tells the kit's checker what it observed,
// one line per record. The checker, not the test, decides whether the case
// passed: it holds the expected values itself, taken from a run of the tests
// before any student code was built (the record mode), and compares them with
// what each case reports in the run mode.
//
// Without a channel, as in the project's own test runs, nothing is written and
// every check judges inside the test, as GoogleTest does.
enum class ChannelMode {
    Off,     // no channel: checks judge in the test
    Record,  // report the expected values; every check passes in the test
    Run,     // report the values obtained; every check passes in the test
};

// Opens the channel on a file descriptor the process inherited. Set once, by
// the main of the kit's test programs, before any test runs.
void OpenChannel(int fd, ChannelMode mode);

ChannelMode Channel();

// One record: the fields separated by tabs, with tabs, line breaks and
// backslashes in them escaped (\t, \n, \r, \\), and a line break at the end.
// Written with one write(2), unbuffered, so that a crash keeps every record
// written before it. Nothing is written without a channel.
void Report(std::initializer_list<std::string> fields);

#endif
