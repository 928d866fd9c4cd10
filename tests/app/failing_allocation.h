#pragma once
// Allocation that fails on demand, for a test of what the program does
// with no memory left. A test executable that links failing_allocation.cpp
// has its own operator new and delete for every allocation of the process
// (Qt's included), over malloc and free.

namespace test {

// While it lives, every operator new of the process throws std::bad_alloc
// (the nothrow forms give nullptr); malloc still works.
class FailingAllocation {
public:
    FailingAllocation();
    ~FailingAllocation();
    FailingAllocation(const FailingAllocation&) = delete;
    FailingAllocation& operator=(const FailingAllocation&) = delete;
};

}  // namespace test
