# The tests of the official rate's plain C++ (the rules, the day, the daily
# document and its XML reader, the HTTP answer): run in the normal build
# and cross-built for Debian's other architectures (tests/cross/).
set(OFFICIAL_RATE_PLAIN_TESTS)
foreach(source
    address_policy_test.cpp
    daily_document_test.cpp
    failure_test.cpp
    http_answer_test.cpp
    rate_answer_test.cpp
    rate_day_test.cpp
    daily_documents.cpp daily_documents.h
    strict_xml_reader_test.cpp
    windows_proxy_test.cpp)
  list(APPEND OFFICIAL_RATE_PLAIN_TESTS ${CMAKE_CURRENT_LIST_DIR}/${source})
endforeach()
