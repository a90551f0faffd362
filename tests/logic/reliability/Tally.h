#pragma once

#include <gtest/gtest.h>

#include <iostream>
#include <string>

namespace sw::test {

// Counts the runs of a reliability test and what went wrong in them, by kind. The first few
// problems of each kind are reported in full; the counts are printed at the end, every count of
// problems must be 0 and at least one run must have been counted (a loop that ran nothing proves
// nothing).
class Tally {
 public:
  // A quiet tally prints nothing itself; its counts go into another with Add.
  explicit Tally(std::string what, bool quiet = false) : what_(std::move(what)), quiet_(quiet) {}
  ~Tally() {
    if (!quiet_) Report();
    EXPECT_EQ(Problems(), 0) << what_;
    EXPECT_GT(runs, 0) << what_ << ": nothing ran";
  }

  void Report() const {
    std::cout << "[ figures  ] " << what_ << ": " << runs << " runs; lost " << lost_ << ", outside "
              << outside_ << ", untold " << untold_ << ", success after failure " << successAfter_
              << ", hangs " << hangs_ << ", crashes " << crashes_ << ", missed " << missed_ << "\n";
  }
  long Problems() const {
    return lost_ + outside_ + untold_ + successAfter_ + hangs_ + crashes_ + missed_;
  }
  void Add(const Tally& other) {
    runs += other.runs;
    lost_ += other.lost_;
    outside_ += other.outside_;
    untold_ += other.untold_;
    successAfter_ += other.successAfter_;
    hangs_ += other.hangs_;
    crashes_ += other.crashes_;
    missed_ += other.missed_;
  }

  // Each records a problem when `problem` is not empty; returns true when it is empty.
  bool Lost(const std::string& problem, const std::string& where) {
    return Note(lost_, "nothing lost", problem, where);
  }
  bool Outside(const std::string& problem, const std::string& where) {
    return Note(outside_, "nothing changed outside the root", problem, where);
  }
  bool Untold(const std::string& problem, const std::string& where) {
    return Note(untold_, "the user told", problem, where);
  }
  bool SuccessAfter(const std::string& problem, const std::string& where) {
    return Note(successAfter_, "no success after a failure", problem, where);
  }
  bool Hang(const std::string& problem, const std::string& where) {
    return Note(hangs_, "no hang", problem, where);
  }
  bool Crash(const std::string& problem, const std::string& where) {
    return Note(crashes_, "no crash", problem, where);
  }

  bool Missed(const std::string& problem, const std::string& where) {
    return Note(missed_, "every profile reached treated", problem, where);
  }

  long runs = 0;

 private:
  bool Note(long& count, const char* rule, const std::string& problem, const std::string& where) {
    if (problem.empty()) return true;
    if (++count <= 3) ADD_FAILURE() << rule << " broken in " << where << ":\n" << problem;
    return false;
  }

  std::string what_;
  bool quiet_;
  long lost_ = 0, outside_ = 0, untold_ = 0, successAfter_ = 0, hangs_ = 0, crashes_ = 0,
       missed_ = 0;
};

}  // namespace sw::test
