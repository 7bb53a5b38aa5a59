// Orders the two inputs of a mirrored store: the snapshot asked for at start and the change
// patches that may arrive before it. Patches seen before the snapshot are held and applied
// after it (they are newer or equal), so none is lost or undone. Page event loop only.
export class PatchFeed<State, Patch> {
  private held: Patch[] | null = [];

  constructor(
    private readonly apply: (patch: Patch) => void,
    private readonly reset: (snapshot: State) => void,
  ) {}

  patch(patch: Patch): void {
    if (this.held) this.held.push(patch);
    else this.apply(patch);
  }

  // Takes the snapshot (null when it could not be read) and releases the held patches.
  snapshot(snapshot: State | null): void {
    if (snapshot) this.reset(snapshot);
    const held = this.held ?? [];
    this.held = null;
    held.forEach((patch) => this.apply(patch));
  }
}
