// Cutting a column spec into its fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/skin_list_ctrl.h"

namespace {

struct SpecCase {
  const char* spec;
  int columns;
  std::vector<std::string> titles;
};

class ColumnSpecTest : public ::testing::TestWithParam<SpecCase> {};

}  // namespace

// Only complete triples count as columns. The title is the first field of its triple, hence the
// index 3 * i.
TEST_P(ColumnSpecTest, CountsWholeTriples) {
  const SpecCase& c = GetParam();
  ColumnSpecFields fields(c.spec);
  ASSERT_EQ(fields.ColumnCount(), c.columns);
  for (int i = 0; i < c.columns; ++i) EXPECT_EQ(fields.Fields()[3 * i], c.titles[static_cast<size_t>(i)]);
}

// The last field may lack its closing "|", yet "|||" is one column of three empty fields. Cases
// are named by index, since the specs hold characters that test names may not contain.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColumnSpecTest,
    ::testing::Values(SpecCase{"用户名|140|0|级别|60|0|积分|80|0|银子|60|0|旁观对象|100|0|", 5,
                               {"用户名", "级别", "积分", "银子", "旁观对象"}},
                      SpecCase{"a|10|0|b|20|1", 2, {"a", "b"}},  // no final "|"
                      SpecCase{"a|10|0|b|20", 1, {"a"}},         // second column without format
                      SpecCase{"", 0, {}}, SpecCase{"|||", 1, {""}}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// The 400 triples ask for 1200 fields, more than the limit. The 341 complete columns use 341 * 3 =
// 1023 of those kept.
TEST(ColumnSpecFieldsTest, StopsAtTheFieldLimit) {
  std::string spec;
  for (int i = 0; i < 400; ++i) spec += "t|1|0|";
  ColumnSpecFields fields(spec.c_str());
  EXPECT_EQ(fields.FieldCount(), ColumnSpecFields::kMaxFields);
  EXPECT_EQ(fields.ColumnCount(), 341);
}
