# Run by CTest (see zoli_discover_tests): adds <program>.on_screen, which runs
# the program's OnScreen tests in a virtual X display, when it has any. It
# fails when any of them fails or skips.
# In: program, test_name, home, with_xvfb.
if(NOT EXISTS "${program}")
    add_test("${test_name}_NOT_BUILT" "${test_name}_NOT_BUILT")
    set_tests_properties("${test_name}_NOT_BUILT" PROPERTIES TIMEOUT 60)
    return()
endif()

execute_process(
    COMMAND "${program}" --gtest_list_tests "--gtest_filter=*OnScreen*"
    OUTPUT_VARIABLE listing
    RESULT_VARIABLE result
    TIMEOUT 60)

if(NOT result EQUAL 0)
    message(WARNING "${program} could not list its tests: ${result}")
    add_test("${test_name}" "${program}" --gtest_list_tests)
    set_tests_properties("${test_name}" PROPERTIES TIMEOUT 60)
    return()
endif()

# Test names are the indented lines of the listing.
if(listing MATCHES "\n  [^ \n]")
    add_test("${test_name}" "${with_xvfb}" 1280x1024x24 "${program}" "--gtest_filter=*OnScreen*")
    set_tests_properties("${test_name}" PROPERTIES
        ENVIRONMENT "HOME=${home}"
        LABELS gui
        TIMEOUT 600
        FAIL_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endif()
