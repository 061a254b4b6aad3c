#pragma once

class OVDatabase;

// What one action writes to the data file, kept together: begun when the unit is made, stored
// by its commit, and rolled back when it ends without one, as when an exception passes.
//
// Units nest, and every unit follows the same rule. The outermost one is the file's
// transaction: only its commit writes the file, so an action costs one sync however many
// units it runs. A unit made while another is open is a savepoint within it: its commit hands
// its part to the enclosing unit, which stores it or takes it back with its own; its rollback
// takes back its own part only, and the enclosing unit decides about the rest. A commit that
// fails rolls the part back before the error goes on, so no failure leaves a unit open.
//
// A database that is missing or was never connected has nothing to keep together: a unit on
// it does nothing.
class OVUnitOfWork final {
public:
    // Raises when the file refuses to begin, or when the file has already ended the transaction
    // of the unit it would be a part of (a full disk): the part would otherwise begin a
    // transaction of its own and store itself while the action reports nothing stored.
    // Nothing is open then.
    explicit OVUnitOfWork(OVDatabase* database);
    ~OVUnitOfWork();
    OVUnitOfWork(const OVUnitOfWork&) = delete;
    OVUnitOfWork& operator=(const OVUnitOfWork&) = delete;

    // Ends the unit, its part kept; raises when the file refuses, after the rollback.
    void commit();
    // Ends the unit, its part taken back; never raises. After the unit ended it does nothing.
    void rollback();

private:
    // Set while the unit is open.
    OVDatabase* myDatabase = nullptr;
};
