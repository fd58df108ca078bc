#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace ombrix::test {

// A fresh folder per test. On teardown it checks that no temporary file of
// an atomic write or a backup was left behind.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  void WriteBytes(const std::string& name, const std::string& bytes) const;
  std::string ReadBytes(const std::string& name) const;
  bool Exists(const std::string& name) const { return std::filesystem::exists(dir_ / name); }

  std::filesystem::path dir_;
};

}  // namespace ombrix::test
