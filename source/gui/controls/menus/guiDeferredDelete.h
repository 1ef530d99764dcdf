// Deleting a control from inside one of its own event handlers would free it while the handler
// still runs: such controls are deleted by a "now" event on the object model's queue instead,
// once the current input event has finished.
#pragma once

class SimObject;

// Deletes the object when the queue next runs; at once when the queue is stopped.
void deleteAfterCurrentEvent(SimObject* object);
