// One request of a task AI aid: runs the bridge call, shows the failure toast when it fails,
// refreshes the header's AI credits after a success (the answer spent one) and hands back the
// answer's body, or null after a failure. Also the error toast of a step that follows it.
import { toast } from "sonner";
import { refreshAiCredits } from "../shell/use-ai-credits";
import { failedCall, readAiAnswer, type AiAnswer } from "./ai-reply";

// The usage fields every successful answer carries.
export interface AiUsageFields {
  fromCache?: boolean;
  tokensUsed?: number;
  estimatedCost?: number;
}

export async function askAi<T>(call: () => Promise<AiAnswer>, operation: string, listField: string): Promise<T | null> {
  let answer: AiAnswer;
  try {
    answer = await call();
  } catch (error) {
    reportFailure(error, operation);
    return null;
  }
  const outcome = readAiAnswer<T>(answer, operation, listField);
  if (!outcome.ok) {
    toast.error(outcome.toast.title, { description: outcome.toast.description });
    return null;
  }
  void refreshAiCredits();
  return outcome.body;
}

// The error toast of `operation` for a failed step (the call, or a write that follows it).
export function reportFailure(error: unknown, operation: string): void {
  const failure = failedCall(error, operation);
  toast.error(failure.title, { description: failure.description });
}
